// Class registration and unregistration: the rules the framework's constructor and destructor
// rely on (a second class of the same name fails, unregistering fails while a window lives).
#include "conformance_support.h"

namespace conformance {
namespace {

// Everything is passed to DefWindowProcA. Its address is what GetClassInfoExA must report back as
// the class procedure.
LRESULT CALLBACK plainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// cbSize must match the structure, or registration is refused, as the wrong-size test shows. The
// background is a system colour given as its index plus one, the form a class brush takes for a
// system colour.
WNDCLASSEXA describe(const char* name) {
    WNDCLASSEXA description{};
    description.cbSize = sizeof description;
    description.style = CS_DBLCLKS;
    description.lpfnWndProc = plainProc;
    description.hInstance = GetModuleHandleA(nullptr);
    description.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    description.lpszClassName = name;
    return description;
}

using WindowClasses = Conformance;

TEST_F(WindowClasses, ASecondClassOfTheSameNameFailsWhateverItsCase) {
    WNDCLASSEXA description = describe("ConformanceTwice");
    // A non-zero atom means the class was registered. It is kept because 0 is the failure answer
    // checked for the duplicates that follow.
    const ATOM atom = RegisterClassExA(&description);
    ASSERT_NE(atom, 0);
    EXPECT_EQ(RegisterClassExA(&description), 0);
    description.lpszClassName = "CONFORMANCETWICE";
    EXPECT_EQ(RegisterClassExA(&description), 0) << "class names ignore case";
    // Unregistering with an all-lower-case spelling removes the mixed-case class. A second attempt
    // then fails, and the name can be registered again.
    EXPECT_TRUE(UnregisterClassA("conformancetwice", instance()));
    EXPECT_FALSE(UnregisterClassA("ConformanceTwice", instance())) << "already gone";
    description.lpszClassName = "ConformanceTwice";
    EXPECT_NE(RegisterClassExA(&description), 0) << "free again once unregistered";
    EXPECT_TRUE(UnregisterClassA("ConformanceTwice", instance()));
}

TEST_F(WindowClasses, AWrongStructureSizeIsRefused) {
    WNDCLASSEXA description = describe("ConformanceBadSize");
    // The size is 4 bytes short of the real structure. That alone must make registration fail.
    description.cbSize = sizeof description - 4;
    EXPECT_EQ(RegisterClassExA(&description), 0);
    // The failed unregister confirms that the refused registration left nothing behind under the
    // name.
    EXPECT_FALSE(UnregisterClassA("ConformanceBadSize", instance()));
}

TEST_F(WindowClasses, UnregisteringFailsWhileAWindowOfTheClassLives) {
    WNDCLASSEXA description = describe("ConformanceBusy");
    ASSERT_NE(RegisterClassExA(&description), 0);
    const HWND window = CreateWindowExA(0, "ConformanceBusy", "", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                                        100, nullptr, nullptr, instance(), nullptr);
    ASSERT_NE(window, nullptr);
    // While the window lives, unregistering fails, and GetClassInfoExA still reports the same
    // procedure and style. Once the window is destroyed the class unregisters, and the lookup
    // fails.
    EXPECT_FALSE(UnregisterClassA("ConformanceBusy", instance()));
    WNDCLASSEXA found{};
    found.cbSize = sizeof found;
    EXPECT_TRUE(GetClassInfoExA(instance(), "ConformanceBusy", &found)) << "still registered";
    EXPECT_EQ(found.lpfnWndProc, plainProc);
    EXPECT_EQ(found.style, static_cast<UINT>(CS_DBLCLKS));
    DestroyWindow(window);
    EXPECT_TRUE(UnregisterClassA("ConformanceBusy", instance()));
    EXPECT_FALSE(GetClassInfoExA(instance(), "ConformanceBusy", &found));
}

TEST_F(WindowClasses, AnUnknownClassNeitherUnregistersNorCreates) {
    EXPECT_FALSE(UnregisterClassA("ConformanceNeverRegistered", instance()));
    EXPECT_EQ(CreateWindowExA(0, "ConformanceNeverRegistered", "", WS_OVERLAPPEDWINDOW, 0, 0, 10,
                              10, nullptr, nullptr, instance(), nullptr),
              nullptr);
}

// The atom that registration answers names the class wherever its name would.
TEST_F(WindowClasses, AClassCanBeNamedByItsAtom) {
    WNDCLASSEXA description = describe("ConformanceByAtom");
    const ATOM atom = RegisterClassExA(&description);
    ASSERT_NE(atom, 0);
    // MAKEINTATOM carries the atom in the pointer's low word. The class name read back from the
    // window is still the registered string.
    const HWND window = CreateWindowExA(0, MAKEINTATOM(atom), "", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                                        100, nullptr, nullptr, instance(), nullptr);
    ASSERT_NE(window, nullptr);
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    EXPECT_STREQ(name, "ConformanceByAtom");
    DestroyWindow(window);
    // Unregistering by atom removes the class, so the name no longer unregisters either.
    EXPECT_TRUE(UnregisterClassA(MAKEINTATOM(atom), instance()));
    EXPECT_FALSE(UnregisterClassA("ConformanceByAtom", instance())) << "already gone";
}

TEST_F(WindowClasses, TheSystemControlClassesNeedNoRegistration) {
    for (const char* name : {"Button", "Edit", "msctls_progress32", "BUTTON", "edit"}) {
        WNDCLASSEXA found{};
        found.cbSize = sizeof found;
        // A null instance asks for the system's own classes. The upper- and lower-case spellings
        // show that this lookup ignores case too.
        EXPECT_TRUE(GetClassInfoExA(nullptr, name, &found)) << name;
    }
}

} // namespace
} // namespace conformance
