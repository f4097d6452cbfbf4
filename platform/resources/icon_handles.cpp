// An HICON is the address of the kept IconImage. findIcon answers only for addresses in the
// store, so a stale, made-up or foreign handle is refused without being dereferenced.
#include "icon_handles.h"

#include "icons.h"
#include "resource_state.h"

namespace platform {

HICON keepIcon(const IconKey& key, const std::function<std::optional<IconImage>()>& load) {
    ResourceState& store = resourceState();
    if (const auto kept = store.iconHandles.find(key); kept != store.iconHandles.end())
        return kept->second;
    std::optional<IconImage> loaded = load();
    if (!loaded) return nullptr;
    auto image = std::make_unique<const IconImage>(std::move(*loaded));
    const auto handle = reinterpret_cast<HICON>(const_cast<IconImage*>(image.get()));
    store.icons.emplace(handle, std::move(image));
    store.iconHandles.emplace(key, handle);
    return handle;
}

const IconImage* findIcon(HICON icon) {
    const auto& icons = resourceState().icons;
    const auto found = icons.find(icon);
    return found == icons.end() ? nullptr : found->second.get();
}

} // namespace platform
