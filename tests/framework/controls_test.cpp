// The framework's control operations: indices per kind, command ids, failures recorded as
// nothing, the bar index check, and the limits left open kept harmless.
#include "framework_fixture.h"
#include "resource_ids.h"

#include <commctrl.h>

namespace {

class ControlsTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        window = std::make_unique<AppWindow>(module(), 0, 0, "Classname");
        window->create("Controls", 485, 125, 0);
    }
    void TearDown() override { window.reset(); }
    std::unique_ptr<AppWindow> window;
};

TEST_F(ControlsTest, EachKindIsNumberedFromZeroAndButtonsGetIdsFromThousand) {
    EXPECT_EQ(window->addGroupBox("A", 0, 0, 10, 10), 0);
    EXPECT_EQ(window->addButton("One", 0, 0, 10, 10, countingHandler), 0);
    EXPECT_EQ(window->addEdit("", 0, 0, 10, 10), 0);
    EXPECT_EQ(window->addButton("Two", 20, 0, 10, 10, countingHandler), 1);
    EXPECT_EQ(window->addGroupBox("B", 0, 0, 10, 10), 1);
    EXPECT_EQ(window->addProgressBar(0, 0, 10, 10), 0);
    EXPECT_EQ(window->addProgressBar(0, 20, 10, 10), 0);
    EXPECT_EQ(window->addEdit("", 0, 0, 10, 10), 1);
}

TEST_F(ControlsTest, RefusedCreationsRecordNothingAndTheNextTakesTheSameIndex) {
    for (auto add : {+[](AppWindow& w) { return w.addButton("", 0, 0, 9, 9, countingHandler); },
                     +[](AppWindow& w) { return w.addGroupBox("", 0, 0, 9, 9); },
                     +[](AppWindow& w) { return w.addEdit("", 0, 0, 9, 9); }}) {
        win32testing::failNextWindowCreation();
        EXPECT_EQ(add(*window), -1);
        EXPECT_EQ(add(*window), 0);
    }
}

TEST_F(ControlsTest, AllButtonSlotsUsedGivesMinusOneAndRecordsNothing) {
    for (int slot = 0; slot < 32; ++slot)
        ASSERT_EQ(window->addButton("", 0, 0, 5, 5, countingHandler), slot);
    EXPECT_EQ(window->addButton("", 0, 0, 5, 5, countingHandler), -1);
}

TEST_F(ControlsTest, SetProgressRejectsIndicesThatNameNoBar) {
    auto raises = [&](unsigned int index) {
        try {
            window->setProgress(index, 5);
        } catch (const char* message) {
            return std::string(message) == "Whichbar is too big, not a progressbar!";
        }
        return false;
    };
    EXPECT_TRUE(raises(0)) << "no bar yet";
    window->addProgressBar(7, 65, 461, 20);
    EXPECT_TRUE(raises(1));
    EXPECT_TRUE(raises(static_cast<unsigned int>(-1)));
    EXPECT_FALSE(raises(0));
}

TEST_F(ControlsTest, GetTextOutsideTheBoxesOrWithoutRoomIsEmpty) {
    window->addEdit("Renée", 0, 0, 100, 20);
    EXPECT_EQ(window->getText(0, 255), "Renée");
    EXPECT_EQ(window->getText(0, 3), "Re");
    EXPECT_EQ(window->getText(0, 1), "");
    EXPECT_EQ(window->getText(0, 0), "");
    EXPECT_EQ(window->getText(0, -5), "");
    EXPECT_EQ(window->getText(1, 255), "");
    EXPECT_EQ(window->getText(-1, 255), "");
}

TEST_F(ControlsTest, FocusAndIconOperationsIgnoreKindsAndIndicesThatNameNothing) {
    window->addEdit("", 0, 0, 100, 20);
    window->addButton("", 0, 30, 40, 40, countingHandler);
    window->focusControl(0, 0);
    const HWND focused = GetFocus();
    for (auto [kind, index] : {std::pair{2, 0}, std::pair{-1, 0}, std::pair{0, 5}, std::pair{1, 1}})
        window->focusControl(kind, index);
    EXPECT_EQ(GetFocus(), focused);
    window->setButtonIcon(3, IDI_VELMORA_HEART); // no such button: nothing happens
    window->focusControl(1, 0);
    EXPECT_NE(GetFocus(), focused);
}

// The icon is loaded at its image's own size, not the system's icon size: the 48 and 16
// pixel images, which the system size (32) would scale, show the difference.
TEST_F(ControlsTest, AButtonIconKeepsItsImagesOwnSize) {
    window->addButton("", 217, 12, 42, 42, countingHandler);
    window->focusControl(1, 0);
    const HWND button = GetFocus();
    for (const auto& [iconId, size] :
         {std::pair{IDI_VELMORA_LARGE, 48L}, std::pair{IDI_VELMORA_SMALL, 16L},
          std::pair{IDI_VELMORA_HEART, 32L}}) {
        window->setButtonIcon(0, iconId);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(button, GWL_STYLE)),
                  static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_ICON));
        const auto icon = reinterpret_cast<HICON>(SendMessageA(button, BM_GETIMAGE, IMAGE_ICON, 0));
        ICONINFO information{};
        ASSERT_TRUE(GetIconInfo(icon, &information)) << iconId;
        BITMAP colour{};
        GetObjectA(information.hbmColor, sizeof colour, &colour);
        DeleteObject(information.hbmColor);
        DeleteObject(information.hbmMask);
        EXPECT_EQ(colour.bmWidth, size) << iconId;
        EXPECT_EQ(colour.bmHeight, size) << iconId;
    }
}

} // namespace
