// libFuzzer target for the resources: any bytes, read as a resource file, then every icon
// group loaded at a few sizes and every image decoded; and the same bytes as the arguments of
// LoadIconA and LoadImageA over the program's own embedded file and the stock icons (module,
// number or name, type, sizes, flags). Nothing here may crash, hang or trip the address and
// undefined-behaviour sanitizers the target is built with.
#include "fuzz_input.h"
#include "resource_ids.h"
#include "resources/icon_bitmap.h"
#include "resources/icon_resource.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <windows.h>

namespace {

void readAsResourceFile(const std::uint8_t* data, std::size_t size) {
    const std::optional<platform::ResourceFile> resources =
        platform::ResourceFile::read({data, size});
    if (!resources) return;
    for (const platform::ResourceEntry& entry : resources->entries()) {
        if (!entry.type.isNumber || !entry.name.isNumber) continue;
        if (entry.type.number == platform::resource_type::icon)
            platform::decodeIconBitmap(entry.data);
        if (entry.type.number != platform::resource_type::groupIcon) continue;
        for (const platform::IconSize wanted : {platform::IconSize{0, 0}, {16, 16}, {48, 24}})
            platform::loadIconResource(*resources, entry.name.number, {32, 32}, wanted);
    }
}

// The icons of the program and the stock ones, and numbers around them.
LPCSTR iconName(FuzzInput& input, std::string& nameStorage) {
    const WORD numbers[] = {IDI_VELMORA_LARGE,
                            IDI_VELMORA_SMALL,
                            IDI_VELMORA_HEART,
                            32512,
                            32513,
                            32514,
                            32515,
                            32516,
                            32517,
                            0,
                            1};
    switch (input.choose(3)) {
    case 0: return MAKEINTRESOURCEA(input.pick(numbers));
    case 1: return MAKEINTRESOURCEA(input.word());
    default: nameStorage = input.text(16); return nameStorage.c_str();
    }
}

HINSTANCE iconModule(FuzzInput& input) {
    switch (input.choose(3)) {
    case 0: return GetModuleHandleA(nullptr);
    case 1: return nullptr;
    default: return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(input.number()));
    }
}

void loadIcons(FuzzInput& input) {
    const int sides[] = {0, 1, 16, 24, 32, 48, 64, 256, 257, -1, 65536, INT32_MIN};
    for (int call = 0; call < 8 && !input.empty(); ++call) {
        std::string name;
        const HINSTANCE module = iconModule(input);
        const LPCSTR resource = iconName(input, name);
        if (input.choose(2) == 0) {
            LoadIconA(module, resource);
            continue;
        }
        const UINT type = input.choose(4) ? IMAGE_ICON : input.byte();
        const int width = input.choose(2) ? input.pick(sides) : static_cast<int>(input.number());
        const int height = input.choose(2) ? input.pick(sides) : static_cast<int>(input.number());
        const UINT flags =
            input.choose(2) ? (input.choose(2) ? LR_DEFAULTSIZE : LR_SHARED) : input.number();
        HANDLE icon = LoadImageA(module, resource, type, width, height, flags);
        if (icon && type != IMAGE_ICON) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    readAsResourceFile(data, size);
    FuzzInput input(data, size);
    loadIcons(input);
    return 0;
}
