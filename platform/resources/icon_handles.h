// Keeps every loaded icon for the life of the process (in resource_state.h; only a test's
// fresh start forgets them) and gives each one a handle. The same request always gets the same
// handle, as the platform's shared icons do, so repeated loads neither repeat the decoding nor
// grow the store.
#pragma once

#include "icon_group.h"
#include "icon_image.h"

#include <windows.h>

#include <compare>
#include <functional>
#include <optional>

namespace platform {

struct IconKey {
    HINSTANCE module = nullptr;
    std::uint16_t number = 0;
    int width = 0;
    int height = 0;

    auto operator<=>(const IconKey&) const = default;
};

// The handle of the icon kept under `key`; the first time, `load` makes it. Null when `load`
// gives nothing; a failed load is not remembered.
HICON keepIcon(const IconKey& key, const std::function<std::optional<IconImage>()>& load);

} // namespace platform
