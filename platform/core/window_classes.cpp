// Window classes: the program's own, registered per module, and the layer's system classes
// ("Button", "Edit", "msctls_progress32"), which every module can use without registering.
#include "layer_state.h"
#include "resources/module.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace platform {
namespace {

ClassTable& classTable() {
    return layer().classes;
}

// Class names compare without regard to case, as on the platform; an integer "name" is an atom.
bool matchesName(const WindowClass& windowClass, LPCSTR name) {
    if (IS_INTRESOURCE(name))
        return windowClass.atom == static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
    return strcasecmp(windowClass.name.c_str(), name) == 0;
}

HINSTANCE moduleOrMain(HINSTANCE instance) {
    return instance ? instance : mainModule();
}

auto findProgramClass(LPCSTR name, HINSTANCE instance) {
    auto& classes = classTable().programClasses;
    return std::find_if(classes.begin(), classes.end(), [&](const auto& windowClass) {
        return windowClass->instance == moduleOrMain(instance) && matchesName(*windowClass, name);
    });
}

} // namespace

WindowClass* findClass(LPCSTR name, HINSTANCE instance) {
    if (!name) return nullptr;
    const auto found = findProgramClass(name, instance);
    if (found != classTable().programClasses.end()) return found->get();
    for (const auto& windowClass : classTable().systemClasses)
        if (matchesName(*windowClass, name)) return windowClass.get();
    return nullptr;
}

void registerSystemClass(const char* name, WNDPROC procedure, UINT style, HCURSOR cursor) {
    auto& table = classTable();
    for (const auto& windowClass : table.systemClasses)
        if (matchesName(*windowClass, name)) return;
    auto windowClass = std::make_unique<WindowClass>();
    windowClass->name = name;
    windowClass->procedure = procedure;
    windowClass->style = style;
    windowClass->cursor = cursor;
    windowClass->atom = table.nextAtom++;
    table.systemClasses.push_back(std::move(windowClass));
}

} // namespace platform

using namespace platform;

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* description) {
    if (!description || description->cbSize != sizeof(WNDCLASSEXA)) return 0;
    const LPCSTR name = description->lpszClassName;
    if (!description->lpfnWndProc || !name || IS_INTRESOURCE(name) || !*name) return 0;
    if (findProgramClass(name, description->hInstance) != classTable().programClasses.end())
        return 0;

    auto windowClass = std::make_unique<WindowClass>();
    windowClass->name = name;
    windowClass->instance = moduleOrMain(description->hInstance);
    windowClass->style = description->style;
    windowClass->procedure = description->lpfnWndProc;
    windowClass->icon = description->hIcon;
    windowClass->smallIcon = description->hIconSm;
    windowClass->cursor = description->hCursor;
    windowClass->background = description->hbrBackground;
    windowClass->atom = classTable().nextAtom++;
    const ATOM atom = windowClass->atom;
    classTable().programClasses.push_back(std::move(windowClass));
    return atom;
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    if (!className) return FALSE;
    auto& classes = classTable().programClasses;
    const auto found = findProgramClass(className, instance);
    if (found == classes.end() || (*found)->windowCount > 0) return FALSE;
    classes.erase(found);
    return TRUE;
}

BOOL WINAPI GetClassInfoExA(HINSTANCE instance, LPCSTR className, WNDCLASSEXA* description) {
    const WindowClass* windowClass = findClass(className, instance);
    if (!windowClass || !description) return FALSE;
    *description = WNDCLASSEXA{};
    description->cbSize = sizeof(WNDCLASSEXA);
    description->style = windowClass->style;
    description->lpfnWndProc = windowClass->procedure;
    description->hInstance = windowClass->instance;
    description->hIcon = windowClass->icon;
    description->hIconSm = windowClass->smallIcon;
    description->hCursor = windowClass->cursor;
    description->hbrBackground = windowClass->background;
    description->lpszClassName = windowClass->name.c_str();
    return TRUE;
}
