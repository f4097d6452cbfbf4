// An HICON is the address of the kept IconImage. findIcon answers only for addresses in the
// store, so a stale, made-up or foreign handle is refused without being dereferenced.
#include "icon_handles.h"

#include "icons.h"

#include <map>
#include <memory>

namespace platform {

namespace {

struct IconStore {
    std::map<IconKey, HICON> handles;
    std::map<HICON, std::unique_ptr<const IconImage>> images;
};

IconStore& iconStore() {
    static IconStore store;
    return store;
}

} // namespace

HICON keepIcon(const IconKey& key, const std::function<std::optional<IconImage>()>& load) {
    IconStore& store = iconStore();
    if (const auto kept = store.handles.find(key); kept != store.handles.end()) return kept->second;
    std::optional<IconImage> loaded = load();
    if (!loaded) return nullptr;
    auto image = std::make_unique<const IconImage>(std::move(*loaded));
    const auto handle = reinterpret_cast<HICON>(const_cast<IconImage*>(image.get()));
    store.images.emplace(handle, std::move(image));
    store.handles.emplace(key, handle);
    return handle;
}

const IconImage* findIcon(HICON icon) {
    const IconStore& store = iconStore();
    const auto found = store.images.find(icon);
    return found == store.images.end() ? nullptr : found->second.get();
}

} // namespace platform
