// Build glue for GoogleTest on mingw-w64's win32 thread model, whose C++ library has no
// std::mutex: GoogleTest's one internal use of it, the start signal of its own threads, is
// given here over a Win32 event instead. Force-included into GoogleTest and the suite when
// they are built for Windows; nothing in the tests uses it.
#pragma once

#define GTEST_HAS_NOTIFICATION_ 1

#include <windows.h>

namespace testing::internal {

class Notification {
public:
    Notification() : event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~Notification() { CloseHandle(event_); }
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { SetEvent(event_); }
    void WaitForNotification() { WaitForSingleObject(event_, INFINITE); }

private:
    HANDLE event_;
};

} // namespace testing::internal
