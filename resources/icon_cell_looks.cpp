// What Velmora's icons show as on a terminal, where a window has one character cell for an
// icon: the heart, all three of them. Linked with the embedded resources into the Linux
// program; the Windows program has no cells and no use for it.
#include "resources/compiled_resource_file.h"

#include "resource_ids.h"

namespace platform {

std::span<const IconCellLook> iconCellLooks() {
    static constexpr IconCellLook looks[] = {
        {IDI_VELMORA_LARGE, U'\u2665'},
        {IDI_VELMORA_SMALL, U'\u2665'},
        {IDI_VELMORA_HEART, U'\u2665'},
    };
    return looks;
}

} // namespace platform
