// What the X11 and Wayland displays share from display/: the event queue's way of handing out
// events, the one wait over a display's files and the watched ones, and the paste policy.
#include "display/event_queue.h"
#include "display/file_wait.h"
#include "display/paste_limits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using platform::DisplayEvent;
using platform::EventKind;
using platform::EventQueue;
using platform::Wait;

// One answer of a display's reading: how many events it pushes, and what it says.
struct Read {
    // How many events this call of readAvailable pushes onto the queue before it returns.
    int pushes;
    // What the read returns; the cases show the queue goes by the events it finds, so {2, false}
    // still hands out an event, and this flag only decides between reading again and giving up or
    // sleeping.
    bool readSomething;
};

// One scripted run of EventQueue::next: the events already queued, the scripted answers of each
// read and sleep, and the result and call counts next must end with.
struct QueueCase {
    const char* what;
    int queued; // events waiting before the call
    Wait wait;
    std::vector<Read> reads;  // one per call of readAvailable, in order
    std::vector<bool> sleeps; // what each sleep answers: a watched file served
    bool answer;
    int readCalls;
    int sleepCalls;
};

// The cases trace next's order: a queued event is handed out without reading; otherwise it reads,
// reads again while a read claims something but queued nothing, and sleeps only under
// Wait::Forever once a read comes back empty; a sleep that served a watched file ends the call
// with false.
TEST(EventQueue, HandsOutWhatIsQueuedThenWhatWasReadAndSleepsOnlyWhenAskedToWait) {
    const QueueCase cases[] = {
        {"queued first, nothing read", 1, Wait::Forever, {}, {}, true, 0, 0},
        {"read at once", 0, Wait::No, {{1, true}}, {}, true, 1, 0},
        {"a read that made nothing is read again",
         0,
         Wait::No,
         {{0, true}, {1, true}},
         {},
         true,
         2,
         0},
        {"a read that says nothing but made events", 0, Wait::No, {{2, false}}, {}, true, 1, 0},
        {"nothing, without waiting", 0, Wait::No, {{0, true}, {0, false}}, {}, false, 2, 0},
        {"nothing, then a sleep, then an event",
         0,
         Wait::Forever,
         {{0, false}, {1, true}},
         {false},
         true,
         2,
         1},
        {"a watched file served ends the wait",
         0,
         Wait::Forever,
         {{0, false}},
         {true},
         false,
         1,
         1},
        {"sleeps as often as it takes",
         0,
         Wait::Forever,
         {{0, false}, {0, false}, {0, false}, {1, false}},
         {false, false, false},
         true,
         4,
         3},
    };
    for (const QueueCase& each : cases) {
        SCOPED_TRACE(each.what);
        EventQueue queue;
        int made = 0;
        // Numbers events 1, 2, 3 in the order they are made, so virtualKey shows which one next
        // handed out.
        const auto push = [&queue, &made] {
            DisplayEvent event;
            event.virtualKey = ++made;
            queue.push(event);
        };
        for (int i = 0; i < each.queued; ++i)
            push();
        std::size_t reads = 0;
        std::size_t sleeps = 0;
        DisplayEvent event;
        const bool answer = queue.next(
            event, each.wait,
            [&] {
                // Running past the script fails the case, and returning false keeps the loop from
                // being fed more events.
                if (reads >= each.reads.size()) {
                    ADD_FAILURE() << "read once too often";
                    return false;
                }
                const Read read = each.reads[reads++];
                for (int i = 0; i < read.pushes; ++i)
                    push();
                return read.readSomething;
            },
            [&] {
                if (sleeps >= each.sleeps.size()) {
                    ADD_FAILURE() << "slept once too often";
                    // Returning true ends the wait as a served watched file would, so a queue that
                    // sleeps too often still stops.
                    return true;
                }
                // The cast makes both returns bool, so the lambda's deduced return type agrees.
                return static_cast<bool>(each.sleeps[sleeps++]);
            });
        EXPECT_EQ(answer, each.answer);
        EXPECT_EQ(reads, static_cast<std::size_t>(each.readCalls));
        EXPECT_EQ(sleeps, static_cast<std::size_t>(each.sleepCalls));
        if (answer) {
            // Events are numbered from 1 and the queue hands out the oldest first, so the expected
            // answer is always event 1, whether it was queued before the call or pushed by a read.
            EXPECT_EQ(event.virtualKey, 1) << "the oldest event first";
        }
    }
}

TEST(EventQueue, KeepsTheOrderEventsWereMadeIn) {
    EventQueue queue;
    for (const EventKind kind : {EventKind::KeyDown, EventKind::Paste, EventKind::KeyUp}) {
        DisplayEvent event;
        event.kind = kind;
        queue.push(event);
    }
    // A read that finds nothing, and a sleep that reports a served file; under Wait::No neither
    // changes the order being checked.
    const auto nothing = [] { return false; };
    const auto served = [] { return true; };
    DisplayEvent event;
    for (const EventKind kind : {EventKind::KeyDown, EventKind::Paste, EventKind::KeyUp}) {
        ASSERT_TRUE(queue.next(event, Wait::No, nothing, served));
        EXPECT_EQ(event.kind, kind);
    }
    // After three events and three calls of next the queue is empty, so the fourth call reads,
    // finds nothing and returns false.
    EXPECT_TRUE(queue.empty());
    EXPECT_FALSE(queue.next(event, Wait::No, nothing, served));
}

// ---- the wait --------------------------------------------------------------------------------

// A pipe: the wait watches its reading end.
struct Pipe {
    // Minus one marks an end that is not open, whether pipe2 failed or hangUp closed it; the
    // destructor skips such ends.
    int read = -1;
    int write = -1;
    Pipe() {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) == 0) {
            read = ends[0];
            write = ends[1];
        }
    }
    ~Pipe() {
        if (read >= 0) close(read);
        if (write >= 0) close(write);
    }
    // Copying is deleted so two objects never close the same descriptors.
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    // One byte is enough to make the reading end readable.
    void send() const { ASSERT_EQ(::write(write, "x", 1), 1); }
    // Closing the writing end makes the reading end report a hang-up; resetting it keeps the
    // destructor from closing it a second time.
    void hangUp() {
        close(write);
        write = -1;
    }
};

enum class Own { Idle, Readable, HungUp };
enum class Watched { Idle, Readable, WantsToWrite };

// own sets up the display's own files and the result ready must give for each; watched sets up the
// watched files and which handlers must run.
struct WaitCase {
    const char* what;
    std::vector<Own> own;
    std::vector<Watched> watched;
    bool woke;
    std::vector<bool> ownReady;
    std::vector<bool> served;
};

TEST(FileWait, WakesForTheDisplaysFilesAndServesTheWatchedOnesThatAreReady) {
    const WaitCase cases[] = {
        {"nothing ready: the time runs out", {Own::Idle}, {Watched::Idle}, false, {false}, {false}},
        {"the connection", {Own::Readable}, {Watched::Idle}, true, {true}, {false}},
        {"the second of the display's files",
         {Own::Idle, Own::Readable},
         {},
         true,
         {false, true},
         {}},
        {"a file closed at the other end", {Own::Idle, Own::HungUp}, {}, true, {false, true}, {}},
        {"a watched file",
         {Own::Idle},
         {Watched::Idle, Watched::Readable},
         true,
         {false},
         {false, true}},
        {"a watched file with something to write",
         {Own::Idle},
         {Watched::WantsToWrite},
         true,
         {false},
         {true}},
        {"all at once",
         {Own::Readable, Own::Readable},
         {Watched::Readable, Watched::Readable},
         true,
         {true, true},
         {true, true}},
    };
    for (const WaitCase& each : cases) {
        SCOPED_TRACE(each.what);
        // The vectors are sized once and never grow, so the pipes stay where the lambdas and the
        // wait refer to them.
        std::vector<Pipe> own(each.own.size());
        std::vector<Pipe> watchedPipes(each.watched.size());
        platform::WatchedFiles watched;
        std::vector<bool> served(each.watched.size());
        for (std::size_t i = 0; i < each.watched.size(); ++i) {
            if (each.watched[i] == Watched::Readable) watchedPipes[i].send();
            // Writable is the writing end's readiness: the pipe is empty, so it is ready.
            const bool writes = each.watched[i] == Watched::WantsToWrite;
            // The third argument says whether the handler wants to write; when it does, the
            // writing end is watched instead of the reading end.
            watched.watch(
                writes ? watchedPipes[i].write : watchedPipes[i].read,
                [&served, i] { served[i] = true; }, [writes] { return writes; });
        }
        platform::FileWait wait(watched);
        std::vector<std::size_t> places;
        for (std::size_t i = 0; i < each.own.size(); ++i) {
            if (each.own[i] == Own::Readable) own[i].send();
            if (each.own[i] == Own::HungUp) own[i].hangUp();
            places.push_back(wait.add(own[i].read));
        }
        // A timeout of 0 checks readiness without blocking, so the idle case returns false at
        // once.
        ASSERT_EQ(wait.sleep(0), each.woke);
        // After a timeout there is nothing ready to check or serve.
        if (!each.woke) continue;
        for (std::size_t i = 0; i < places.size(); ++i)
            EXPECT_EQ(wait.ready(places[i]), each.ownReady[i]) << "the display's file " << i;
        const bool anyServed =
            std::find(each.served.begin(), each.served.end(), true) != each.served.end();
        // serveWatched runs the handlers of the ready watched files and returns true if it ran
        // any.
        EXPECT_EQ(wait.serveWatched(), anyServed);
        EXPECT_EQ(served, each.served);
    }
}

// A handler may stop watching its file, or start watching another, while the wait serves the
// list as it was when the wait began.
TEST(FileWait, AHandlerMayChangeTheWatchedListWhileItIsServed) {
    // Both pipes are readable before the wait, so both watched files are ready when it looks.
    Pipe first;
    Pipe second;
    first.send();
    second.send();
    platform::WatchedFiles watched;
    int served = 0;
    // The first handler removes both entries, yet the count of 2 shows the second handler still
    // runs, because serving goes over the list as it stood when sleep began.
    watched.watch(first.read, [&] {
        ++served;
        watched.stopWatching(first.read);
        watched.stopWatching(second.read);
    });
    watched.watch(second.read, [&] { ++served; });
    platform::FileWait wait(watched);
    ASSERT_TRUE(wait.sleep(0));
    EXPECT_TRUE(wait.serveWatched());
    EXPECT_EQ(served, 2);
    EXPECT_TRUE(watched.list().empty());
}

// A paste's wait ends at its deadline: at once when it has passed, however ready the files.
TEST(FileWait, SleepsUntilADeadlineAndNoLonger) {
    Pipe ready;
    ready.send();
    Pipe idle;
    const auto now = std::chrono::steady_clock::now();
    {
        platform::FileWait wait;
        wait.add(ready.read);
        // A deadline in the past returns false at once, even though the pipe holds a byte.
        EXPECT_FALSE(wait.sleepUntil(now - std::chrono::seconds(1))) << "a deadline gone by";
        EXPECT_TRUE(wait.sleepUntil(now + std::chrono::hours(1))) << "a file ready";
    }
    platform::FileWait wait;
    // The second argument gives the events to watch for: here writability of the writing end,
    // which an empty pipe has.
    const std::size_t place = wait.add(idle.write, POLLOUT);
    EXPECT_TRUE(wait.sleepUntil(now + std::chrono::hours(1))) << "an empty pipe takes writing";
    EXPECT_TRUE(wait.ready(place));
}

// ---- the paste -------------------------------------------------------------------------------

struct PasteCase {
    std::size_t maximumCharacters;
    std::size_t keepBytes;
};

TEST(PasteLimits, KeepFourBytesACharacterUpToTheLargestPasteAndEndTwoSecondsOn) {
    // 16 << 20 is 16,777,216 bytes.
    constexpr std::size_t largest = 16 << 20;
    // keepBytes is four times maximumCharacters, capped at largest: 256 characters keep 1024
    // bytes; largest / 4 - 1 = 4,194,303 characters keep 16,777,212 bytes, just under the cap.
    const PasteCase cases[] = {
        {0, 0},
        {1, 4},
        {256, 1024},
        {largest / 4 - 1, largest - 4},
        {largest / 4, largest},
        {largest, largest},
        {SIZE_MAX / 4 + 1, largest}, // four bytes a character would overflow
        {std::string::npos, largest},
    };
    const auto now = std::chrono::steady_clock::now();
    for (const PasteCase& each : cases) {
        SCOPED_TRACE(each.maximumCharacters);
        const platform::PasteLimits limits = platform::pasteLimits(each.maximumCharacters, now);
        EXPECT_EQ(limits.keepBytes, each.keepBytes);
        // Every case gets the same deadline, two seconds after the time passed in, whatever the
        // size.
        EXPECT_EQ(limits.deadline, now + std::chrono::seconds(2));
    }
}

} // namespace
