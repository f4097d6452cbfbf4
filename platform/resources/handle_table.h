// Generation-checked handles. A handle packs a slot number and the slot's generation, so a
// handle kept after its object is gone, or one made up, finds nothing instead of another
// object or freed memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// A handle is pointer-sized: the slot number plus one (so no handle is null) in its low
// `slotBits`, the generation in the bits above. With 32-bit pointers (the Windows program's,
// WebAssembly's) that is 16 bits each, as USER handles have on Windows: at most 65535 objects
// at once, and a generation comes back after 65536 reuses of one slot.
template <typename Object, typename Handle, unsigned slotBits = sizeof(std::uintptr_t) * 4>
class HandleTable {
    static_assert(slotBits > 0 && slotBits < sizeof(std::uintptr_t) * 8);
    static constexpr std::uintptr_t slotMask = (std::uintptr_t{1} << slotBits) - 1;
    static constexpr unsigned generationBits = sizeof(std::uintptr_t) * 8 - slotBits;
    static constexpr std::uint32_t generationMask =
        generationBits >= 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << generationBits) - 1;

public:
    // Every slot number but 0 (which would make the null handle) holds an object.
    static constexpr std::size_t capacity = slotMask;

    // Takes ownership of the object and answers its new handle, or null when all `capacity`
    // slots are taken (the object is then freed).
    Handle add(std::unique_ptr<Object> object) {
        std::uint32_t index;
        if (!freeSlots_.empty()) {
            index = freeSlots_.back();
            freeSlots_.pop_back();
        } else if (slots_.size() < capacity) {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.push_back({});
        } else {
            return nullptr;
        }
        slots_[index].object = std::move(object);
        return encode(index, slots_[index].generation);
    }

    Object* find(Handle handle) const {
        const auto value = reinterpret_cast<std::uintptr_t>(handle);
        if (value == 0) return nullptr;
        const auto index = static_cast<std::uint32_t>((value & slotMask) - 1);
        const auto generation = static_cast<std::uint32_t>(value >> slotBits);
        if (index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[index];
        return slot.generation == generation ? slot.object.get() : nullptr;
    }

    // Frees the slot; every copy of the handle goes stale at once.
    void remove(Handle handle) {
        if (!find(handle)) return;
        const auto index =
            static_cast<std::uint32_t>((reinterpret_cast<std::uintptr_t>(handle) & slotMask) - 1);
        slots_[index].object.reset();
        slots_[index].generation = (slots_[index].generation + 1) & generationMask;
        freeSlots_.push_back(index);
    }

    void clear() {
        for (std::uint32_t index = 0; index < slots_.size(); ++index)
            if (slots_[index].object) remove(encode(index, slots_[index].generation));
    }

private:
    struct Slot {
        std::uint32_t generation = 1;
        std::unique_ptr<Object> object;
    };

    static Handle encode(std::uint32_t index, std::uint32_t generation) {
        const std::uintptr_t value = (std::uintptr_t{generation} << slotBits) | (index + 1u);
        return reinterpret_cast<Handle>(value);
    }

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
};

} // namespace platform
