// For tests only: drives our Win32 layer on the headless display. Input is a script of
// events that the display hands out one at a time whenever the program would otherwise
// wait; when the script runs dry while the program waits, the waiting call throws
// std::runtime_error instead of hanging.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

namespace win32testing {

// Starts afresh: no windows, no program classes, nothing queued, focus and capture cleared,
// no key down, no icons, an empty script on a new headless display, and the test clock at
// its start. Every test that needs a fresh layer calls this, and only this.
void reset();

// ---- the input script --------------------------------------------------------------------
void keyDown(int virtualKey, std::string codePageText = {});
void keyUp(int virtualKey);
void pressKey(int virtualKey); // down, then up
// Down and up arriving together, as the first key after start-up or a batching remote
// connection delivers them: the key is already up when its key-down message is retrieved.
void keyTap(int virtualKey);
void altKey(int virtualKey);                  // down and up with Alt held: WM_SYSKEYDOWN/UP
void typeText(std::string_view codePageText); // each character pressed and released
// What a terminal's bracketed paste brings: WM_PASTE of this text for the focused window.
void paste(std::string codePageText);
// Pointer positions are client coordinates of the top-level window. A null window stands
// for the first top-level window there is when the event arrives, here and below.
void mouseMove(HWND topLevel, int x, int y);
void mouseDown(HWND topLevel, int x, int y);
void mouseUp(HWND topLevel, int x, int y);
void click(HWND topLevel, int x, int y);
void doubleClick(HWND topLevel, int x, int y);
void closeRequest(HWND topLevel); // the window manager asks the window to close
void resize(HWND topLevel, int clientWidth, int clientHeight);
void focusOut(HWND topLevel);
void focusIn(HWND topLevel);
void expose(HWND topLevel);                 // the display lost the window's picture
void moveToScale(HWND topLevel, int scale); // ... and shows it on a monitor of this scale
void then(std::function<void()> action);    // runs when its turn comes
// Time stands still unless a test moves it: scripted events arrive at the test clock's
// reading, and this step moves the clock on when its turn comes (the double-click time is
// 500 ms, so advanceClock(600) between two presses makes them two single clicks).
void advanceClock(std::uint32_t milliseconds);
std::size_t stepsLeft();

// Runs the program's side of the script without blocking: dispatches whatever is queued
// (through IsDialogMessageA first when a dialog window is given, as a message loop does),
// then hands out the next step, until the script is done and nothing is left to retrieve.
// The observer, if any, sees each message before it is dispatched.
void pump(HWND dialog = nullptr, const std::function<void(const MSG&)>& observe = {});

// ---- state the tests set directly --------------------------------------------------------
void setKeyDown(int virtualKey, bool down); // what GetAsyncKeyState reports
void failNextWindowCreation();              // the next CreateWindowExA answers null

// What Shell_NotifyIconA was asked since the reset (no display of ours has a notification
// area, so each request fails, and this is all that is left of it).
struct NotificationIconRequest {
    DWORD message;
    HWND window;
    UINT id;
    DWORD size;
    friend bool operator==(const NotificationIconRequest&,
                           const NotificationIconRequest&) = default;
};
std::vector<NotificationIconRequest> notificationIconRequests();

// ---- what the display shows --------------------------------------------------------------
bool isShown(HWND topLevel); // open on the display and visible
std::string shownTitle(HWND topLevel);
int shownClientWidth(HWND topLevel);
int shownClientHeight(HWND topLevel);
int shownIconWidth(HWND topLevel, bool small); // 0 without an icon
int presentCount(HWND topLevel);
// The part of the top-level window's picture that its last present updated, in the display's
// pixels.
RECT lastPresentedArea(HWND topLevel);
bool showsTextBeam(HWND topLevel); // the pointer over the window is the I-beam
// Where the display was told the text caret stands, in the top-level window's client area:
// false while it was told there is none.
bool shownTextCaret(HWND topLevel, RECT* caret);
// 0xRRGGBB at a point of the top-level window's client area, as the display shows it: what
// the layer presented to it, so a part painted but never presented shows its old pixels.
std::uint32_t pixelAt(HWND topLevel, int x, int y);
// The picture the display shows, as a PNG file.
bool writePng(HWND topLevel, const std::string& path);
// The window a click at this point of the top-level window's client area would reach.
HWND windowUnder(HWND topLevel, int x, int y);

} // namespace win32testing
