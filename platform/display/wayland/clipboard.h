// The clipboard through wl_data_device. As the owner we answer each reader on a pipe of its
// own, written as it reads, never blocking; as a reader we take the selection's UTF-8 text
// from its owner's pipe, within a deadline, up to what the caller keeps. Our own copy is
// answered from memory: asking the compositor for it would have us wait on ourselves.
#pragma once

#include "connection.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::wayland {

// What a reader made of the bytes it took, as UTF-8; `cutShort` when it stopped at what
// it keeps, so the last character may be incomplete.
std::string textOfPaste(std::string_view utf8, bool cutShort);

class Clipboard {
public:
    explicit Clipboard(Connection& shared) : connection_(shared) {}
    ~Clipboard();
    Clipboard(const Clipboard&) = delete;
    Clipboard& operator=(const Clipboard&) = delete;

    // The seat's data device, once the seat is known.
    void attach(wl_seat* seat);

    // serial: the last input event's, which the compositor wants as proof of a user's action.
    void own(const std::string& utf8, std::uint32_t serial);
    bool owned() const { return source_ != nullptr; }
    const std::string& ownedText() const { return text_; }

    // The selection's text, or nothing when there is none, it is not text, or its owner did
    // not finish before the deadline. An owner that stalled once is not asked again until
    // another selection comes: each paste would cost the whole deadline again.
    std::string paste(std::size_t keepBytes, std::chrono::steady_clock::time_point deadline);

    // Readers of our text waiting for more: their pipes, to wait on for writing.
    std::vector<int> waitingReaders() const;
    void serveReader(int descriptor);

private:
    static void onDataOffer(void* data, wl_data_device* device, wl_data_offer* offer);
    static void onEnter(void* data, wl_data_device* device, std::uint32_t serial,
                        wl_surface* surface, wl_fixed_t x, wl_fixed_t y, wl_data_offer* offer);
    static void onLeave(void* data, wl_data_device* device);
    static void onMotion(void* data, wl_data_device* device, std::uint32_t time, wl_fixed_t x,
                         wl_fixed_t y);
    static void onDrop(void* data, wl_data_device* device);
    static void onSelection(void* data, wl_data_device* device, wl_data_offer* offer);
    static void onOffer(void* data, wl_data_offer* offer, const char* type);
    static void onSourceTarget(void* data, wl_data_source* source, const char* type);
    static void onSourceSend(void* data, wl_data_source* source, const char* type,
                             std::int32_t descriptor);
    static void onSourceCancelled(void* data, wl_data_source* source);
    static const wl_data_device_listener deviceListener;
    static const wl_data_offer_listener offerListener;
    static const wl_data_source_listener sourceListener;

    void forgetOffer(wl_data_offer* offer);
    void dropSource();

    struct Reader {
        int descriptor = -1;
        std::size_t written = 0;
    };

    Connection& connection_;
    wl_data_device* device_ = nullptr;
    // Offers announced and not yet destroyed, with the types each offers.
    std::unordered_map<wl_data_offer*, std::vector<std::string>> offers_;
    wl_data_offer* selection_ = nullptr;
    wl_data_offer* stalled_ = nullptr; // the selection, when its owner did not finish
    std::uint64_t selections_ = 0;     // how many have come, to tell one from the next
    wl_data_source* source_ = nullptr;
    std::string text_; // ours, UTF-8
    std::vector<Reader> readers_;
};

} // namespace platform::wayland
