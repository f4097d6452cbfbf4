#include "clipboard.h"

#include "display/file_wait.h"
#include "text/utf8.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform::wayland {
namespace {

// Readers of our text at once; past this the oldest is given up, so a reader that never
// reads cannot make us keep pipes without end.
constexpr std::size_t largestReaderCount = 8;

// The UTF-8 types we offer and take, most precise first.
constexpr const char* textTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain"};

} // namespace

std::string textOfPaste(std::string_view bytes, bool cutShort) {
    return std::string(cutShort ? utf8::withoutCutCharacter(bytes) : bytes);
}

const wl_data_device_listener Clipboard::deviceListener = {
    .data_offer = Clipboard::onDataOffer,
    .enter = Clipboard::onEnter,
    .leave = Clipboard::onLeave,
    .motion = Clipboard::onMotion,
    .drop = Clipboard::onDrop,
    .selection = Clipboard::onSelection,
};
const wl_data_offer_listener Clipboard::offerListener = {
    .offer = Clipboard::onOffer, .source_actions = nullptr, .action = nullptr};
const wl_data_source_listener Clipboard::sourceListener = {
    .target = Clipboard::onSourceTarget,
    .send = Clipboard::onSourceSend,
    .cancelled = Clipboard::onSourceCancelled,
    .dnd_drop_performed = nullptr,
    .dnd_finished = nullptr,
    .action = nullptr,
};

Clipboard::~Clipboard() {
    for (const Reader& reader : readers_)
        close(reader.descriptor);
    dropSource();
    for (const auto& [offer, types] : offers_)
        wl_data_offer_destroy(offer);
    if (device_) wl_data_device_release(device_);
}

void Clipboard::attach(wl_seat* seat) {
    if (device_ || !connection_.dataDeviceManager) return;
    device_ = wl_data_device_manager_get_data_device(connection_.dataDeviceManager, seat);
    wl_data_device_add_listener(device_, &deviceListener, this);
}

// ---- as the owner --------------------------------------------------------------------------

void Clipboard::own(const std::string& utf8, std::uint32_t serial) {
    if (!device_) return;
    dropSource();
    text_ = utf8;
    source_ = wl_data_device_manager_create_data_source(connection_.dataDeviceManager);
    wl_data_source_add_listener(source_, &sourceListener, this);
    for (const char* type : textTypes)
        wl_data_source_offer(source_, type);
    wl_data_device_set_selection(device_, source_, serial);
    connection_.flush();
}

void Clipboard::dropSource() {
    if (!source_) return;
    wl_data_source_destroy(source_);
    source_ = nullptr;
}

void Clipboard::onSourceTarget(void*, wl_data_source*, const char*) {}

void Clipboard::onSourceSend(void* data, wl_data_source* source, const char*,
                             std::int32_t descriptor) {
    auto& clipboard = *static_cast<Clipboard*>(data);
    // A request for a source we replaced meanwhile gets nothing: its pipe closes at once.
    if (source != clipboard.source_) {
        close(descriptor);
        return;
    }
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    if (clipboard.readers_.size() >= largestReaderCount) {
        close(clipboard.readers_.front().descriptor);
        clipboard.readers_.erase(clipboard.readers_.begin());
    }
    clipboard.readers_.push_back({descriptor, 0});
    clipboard.serveReader(descriptor);
}

void Clipboard::onSourceCancelled(void* data, wl_data_source* source) {
    auto& clipboard = *static_cast<Clipboard*>(data);
    if (source == clipboard.source_) clipboard.source_ = nullptr;
    wl_data_source_destroy(source);
}

std::vector<int> Clipboard::waitingReaders() const {
    std::vector<int> descriptors;
    for (const Reader& reader : readers_)
        descriptors.push_back(reader.descriptor);
    return descriptors;
}

void Clipboard::serveReader(int descriptor) {
    const auto found =
        std::find_if(readers_.begin(), readers_.end(),
                     [descriptor](const Reader& r) { return r.descriptor == descriptor; });
    if (found == readers_.end()) return;
    while (found->written < text_.size()) {
        const ssize_t written =
            write(descriptor, text_.data() + found->written, text_.size() - found->written);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno == EAGAIN) return; // the reader is slow: more when it reads
        if (written <= 0) break;                    // the reader left (EPIPE)
        found->written += static_cast<std::size_t>(written);
    }
    close(descriptor);
    readers_.erase(found);
}

// ---- as a reader ---------------------------------------------------------------------------

void Clipboard::onDataOffer(void* data, wl_data_device*, wl_data_offer* offer) {
    auto& clipboard = *static_cast<Clipboard*>(data);
    clipboard.offers_[offer];
    wl_data_offer_add_listener(offer, &offerListener, data);
}

void Clipboard::onOffer(void* data, wl_data_offer* offer, const char* type) {
    auto& clipboard = *static_cast<Clipboard*>(data);
    const auto found = clipboard.offers_.find(offer);
    if (found != clipboard.offers_.end()) found->second.emplace_back(type);
}

// Dragging onto the window is not something the program takes: the offer goes at once.
void Clipboard::onEnter(void* data, wl_data_device*, std::uint32_t, wl_surface*, wl_fixed_t,
                        wl_fixed_t, wl_data_offer* offer) {
    if (offer) static_cast<Clipboard*>(data)->forgetOffer(offer);
}
void Clipboard::onLeave(void*, wl_data_device*) {}
void Clipboard::onMotion(void*, wl_data_device*, std::uint32_t, wl_fixed_t, wl_fixed_t) {}
void Clipboard::onDrop(void*, wl_data_device*) {}

void Clipboard::onSelection(void* data, wl_data_device*, wl_data_offer* offer) {
    auto& clipboard = *static_cast<Clipboard*>(data);
    if (clipboard.selection_ && clipboard.selection_ != offer)
        clipboard.forgetOffer(clipboard.selection_);
    clipboard.selection_ = offer;
    ++clipboard.selections_;
}

void Clipboard::forgetOffer(wl_data_offer* offer) {
    if (offers_.erase(offer) == 0) return;
    wl_data_offer_destroy(offer);
    if (selection_ == offer) selection_ = nullptr;
    if (stalled_ == offer) stalled_ = nullptr;
}

std::string Clipboard::paste(std::size_t keepBytes,
                             std::chrono::steady_clock::time_point deadline) {
    if (!selection_ || selection_ == stalled_) return {};
    // Another selection may come while we wait: only the one asked is remembered as stalled.
    const std::uint64_t asked = selections_;
    const std::vector<std::string>& types = offers_[selection_];
    const char* const* type =
        std::find_if(std::begin(textTypes), std::end(textTypes), [&](const char* wanted) {
            return std::find(types.begin(), types.end(), wanted) != types.end();
        });
    if (type == std::end(textTypes)) return {};
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return {};
    wl_data_offer_receive(selection_, *type, pipeEnds[1]);
    close(pipeEnds[1]);
    connection_.flush();

    std::string bytes;
    bool cutShort = false;
    bool complete = false;
    while (!complete) {
        // Whatever else the compositor says meanwhile is handled in order, as always.
        connection_.dispatchAvailable();
        FileWait wait;
        const std::size_t owner = wait.add(pipeEnds[0]);
        wait.add(connection_.descriptor());
        if (!wait.sleepUntil(deadline)) break;
        if (!wait.ready(owner)) continue;
        char chunk[65536];
        const ssize_t got = read(pipeEnds[0], chunk, sizeof chunk);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        complete = got <= 0; // the end of the text, or the owner left
        if (got > 0) bytes.append(chunk, static_cast<std::size_t>(got));
        if (bytes.size() >= keepBytes) {
            bytes.resize(keepBytes);
            cutShort = complete = true;
        }
    }
    close(pipeEnds[0]);
    // An owner that stalled past the deadline gave nothing we can trust to be whole.
    if (!complete) {
        if (selections_ == asked) stalled_ = selection_;
        return {};
    }
    return textOfPaste(bytes, cutShort);
}

} // namespace platform::wayland
