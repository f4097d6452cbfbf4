// The generation-checked handle table at this build's pointer width (64 or 32 bits) and at a
// tiny width where a full table is easy to reach: a handle finds its own object and nothing
// after it is freed, made-up handles find nothing, and a full table refuses instead of
// wrapping onto a live slot.
#include "resources/handle_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>
#include <windows.h>

namespace {

using platform::HandleTable;

template <typename Table>
std::vector<HWND> fill(Table& table, std::size_t count) {
    std::vector<HWND> handles;
    for (std::size_t i = 0; i < count; ++i)
        handles.push_back(table.add(std::make_unique<int>(static_cast<int>(i))));
    return handles;
}

TEST(HandleTable, EachHandleFindsItsOwnObjectUntilFreed) {
    HandleTable<int, HWND> table;
    const std::vector<HWND> handles = fill(table, 1000);
    EXPECT_EQ(std::set<HWND>(handles.begin(), handles.end()).size(), handles.size());
    for (std::size_t i = 0; i < handles.size(); ++i) {
        ASSERT_NE(handles[i], nullptr);
        ASSERT_NE(table.find(handles[i]), nullptr);
        EXPECT_EQ(*table.find(handles[i]), static_cast<int>(i));
    }
    // Each slot reused three times: only the newest handle of a slot finds anything.
    std::vector<HWND> current = handles;
    for (int round = 0; round < 3; ++round) {
        for (HWND& handle : current) {
            const HWND old = handle;
            table.remove(old);
            handle = table.add(std::make_unique<int>(round));
            EXPECT_NE(handle, old);
            EXPECT_EQ(table.find(old), nullptr);
            ASSERT_NE(table.find(handle), nullptr);
        }
    }
    for (HWND original : handles)
        EXPECT_EQ(table.find(original), nullptr);
    table.clear();
    for (HWND handle : current)
        EXPECT_EQ(table.find(handle), nullptr);
}

TEST(HandleTable, MadeUpHandlesFindNothing) {
    HandleTable<int, HWND> table;
    const HWND real = table.add(std::make_unique<int>(7));
    const auto value = reinterpret_cast<std::uintptr_t>(real);
    const std::uintptr_t nextGeneration = std::uintptr_t{1} << (sizeof(std::uintptr_t) * 4);
    const HWND madeUp[] = {
        nullptr,
        reinterpret_cast<HWND>(value + 1),                    // a slot never used
        reinterpret_cast<HWND>(value + nextGeneration),       // the right slot, a later generation
        reinterpret_cast<HWND>(value - nextGeneration),       // ... an earlier one
        reinterpret_cast<HWND>(value & (nextGeneration - 1)), // ... generation 0
        reinterpret_cast<HWND>(~std::uintptr_t{0}),           // every bit set
    };
    for (HWND handle : madeUp) {
        EXPECT_EQ(table.find(handle), nullptr) << reinterpret_cast<std::uintptr_t>(handle);
        table.remove(handle);
    }
    EXPECT_NE(table.find(real), nullptr);
}

TEST(HandleTable, FullTableRefusesUntilASlotIsFreed) {
    // Four bits of slot number: fifteen objects at once.
    HandleTable<int, HWND, 4> table;
    ASSERT_EQ(table.capacity, 15u);
    const std::vector<HWND> handles = fill(table, 15);
    for (HWND handle : handles)
        ASSERT_NE(handle, nullptr);
    EXPECT_EQ(table.add(std::make_unique<int>(99)), nullptr);
    for (HWND handle : handles)
        EXPECT_NE(table.find(handle), nullptr);

    table.remove(handles[6]);
    const HWND reused = table.add(std::make_unique<int>(42));
    ASSERT_NE(reused, nullptr);
    EXPECT_EQ(*table.find(reused), 42);
    EXPECT_EQ(table.find(handles[6]), nullptr);
    EXPECT_EQ(table.add(std::make_unique<int>(100)), nullptr);
}

} // namespace
