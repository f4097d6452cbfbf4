// Generation-checked handles. A handle packs a slot index and the slot's generation, so a
// handle kept after its object is gone, or one made up, finds nothing instead of another
// object or freed memory.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

template <typename Object, typename Handle>
class HandleTable {
public:
    // Takes ownership of the object and answers its new, never null, handle.
    Handle add(std::unique_ptr<Object> object) {
        std::uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.push_back({});
        }
        slots[index].object = std::move(object);
        return encode(index, slots[index].generation);
    }

    Object* find(Handle handle) const {
        const auto value = reinterpret_cast<std::uintptr_t>(handle);
        const auto index = static_cast<std::uint32_t>(value & 0xFFFFFFFFu) - 1;
        const auto generation = static_cast<std::uint32_t>(value >> 32);
        if (value == 0 || index >= slots.size()) return nullptr;
        const Slot& slot = slots[index];
        return slot.generation == generation ? slot.object.get() : nullptr;
    }

    // Frees the slot; every copy of the handle goes stale at once.
    void remove(Handle handle) {
        if (!find(handle)) return;
        const auto index =
            static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(handle) & 0xFFFFFFFFu) - 1;
        slots[index].object.reset();
        ++slots[index].generation;
        freeSlots.push_back(index);
    }

    void clear() {
        for (std::uint32_t index = 0; index < slots.size(); ++index)
            if (slots[index].object) remove(encode(index, slots[index].generation));
    }

private:
    struct Slot {
        std::uint32_t generation = 1;
        std::unique_ptr<Object> object;
    };

    static Handle encode(std::uint32_t index, std::uint32_t generation) {
        const std::uint64_t value = (std::uint64_t{generation} << 32) | (index + 1u);
        return reinterpret_cast<Handle>(static_cast<std::uintptr_t>(value));
    }

    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
};

} // namespace platform
