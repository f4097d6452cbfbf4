// A minimal D-Bus client: connect to a unix socket, authenticate as our uid (EXTERNAL), say
// Hello, then ask the launcher its Status properties and its address. Messages are written
// and read in the little-endian wire format; a reply we cannot read counts as "no".
#include "session_bus_query.h"

#include "session_bus_wire.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace platform::a11y {
namespace {

using namespace wire;

// ---- the connection ------------------------------------------------------------------------

class Connection {
public:
    explicit Connection(int timeoutMilliseconds) : timeout_(timeoutMilliseconds) {}
    ~Connection() {
        if (socketFile_ >= 0) close(socketFile_);
    }

    bool open(const std::string& address);
    // The reply to a call, or nothing when the call failed or took too long.
    std::optional<Reply> call(const Call& what);

private:
    bool connectTo(std::string_view key, const std::string& value);
    bool authenticate();
    bool sendAll(const void* data, std::size_t size);
    bool receive(void* data, std::size_t size);
    std::optional<std::string> receiveLine();
    std::optional<Reply> receiveMessage();

    int timeout_;
    int socketFile_ = -1;
    std::uint32_t nextSerial_ = 1;
    std::chrono::steady_clock::time_point deadline_;
};

// An address value with its %XX escapes undone.
std::string unescape(std::string_view value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size()) {
            const std::string digits(value.substr(i + 1, 2));
            text += static_cast<char>(std::strtol(digits.c_str(), nullptr, 16));
            i += 2;
        } else {
            text += value[i];
        }
    }
    return text;
}

bool Connection::connectTo(std::string_view key, const std::string& value) {
    sockaddr_un socketAddress{};
    socketAddress.sun_family = AF_UNIX;
    // An abstract name starts with a zero byte, and takes its exact length.
    const bool abstract = key == "abstract";
    const std::size_t offset = abstract ? 1 : 0;
    if (value.empty() || value.size() + offset >= sizeof socketAddress.sun_path) return false;
    std::memcpy(socketAddress.sun_path + offset, value.data(), value.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                               value.size() + (abstract ? 0 : 1));
    socketFile_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketFile_ < 0) return false;
    if (connect(socketFile_, reinterpret_cast<const sockaddr*>(&socketAddress), length) == 0)
        return true;
    close(socketFile_);
    socketFile_ = -1;
    return false;
}

// Addresses are "transport:key=value,key=value;" alternatives; unix paths and abstract names
// are what a session bus offers on Linux.
bool Connection::open(const std::string& address) {
    std::string_view rest = address;
    while (!rest.empty() && socketFile_ < 0) {
        const std::size_t end = rest.find(';');
        std::string_view entry = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (!entry.starts_with("unix:")) continue;
        entry.remove_prefix(5);
        while (!entry.empty() && socketFile_ < 0) {
            const std::size_t comma = entry.find(',');
            const std::string_view pair = entry.substr(0, comma);
            entry = comma == std::string_view::npos ? std::string_view{} : entry.substr(comma + 1);
            const std::size_t equals = pair.find('=');
            if (equals == std::string_view::npos) continue;
            const std::string_view key = pair.substr(0, equals);
            if (key == "path" || key == "abstract")
                connectTo(key, unescape(pair.substr(equals + 1)));
        }
    }
    if (socketFile_ < 0) return false;
    deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_);
    return authenticate() && call({"org.freedesktop.DBus",
                                   "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus",
                                   "Hello",
                                   {}})
                                 .has_value();
}

bool Connection::authenticate() {
    std::string uid = std::to_string(getuid());
    std::string hex;
    for (const char digit : uid) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[static_cast<unsigned char>(digit) >> 4];
        hex += digits[static_cast<unsigned char>(digit) & 0xF];
    }
    const std::string request = std::string(1, '\0') + "AUTH EXTERNAL " + hex + "\r\n";
    if (!sendAll(request.data(), request.size())) return false;
    const auto answer = receiveLine();
    if (!answer || !answer->starts_with("OK ")) return false;
    return sendAll("BEGIN\r\n", 7);
}

bool Connection::sendAll(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t sent = send(socketFile_, bytes, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

bool Connection::receive(void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline_ - std::chrono::steady_clock::now());
        pollfd readable{socketFile_, POLLIN, 0};
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            return false;
        const ssize_t got = recv(socketFile_, bytes, size, 0);
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

std::optional<std::string> Connection::receiveLine() {
    std::string line;
    char character = 0;
    while (line.size() < 512) {
        if (!receive(&character, 1)) return {};
        if (character == '\n') return line;
        if (character != '\r') line += character;
    }
    return {};
}

std::optional<Reply> Connection::receiveMessage() {
    std::array<unsigned char, fixedLength> fixed{};
    if (!receive(fixed.data(), fixed.size())) return {};
    const auto length = messageLength(fixed);
    if (!length) return {};
    Bytes message(fixed.begin(), fixed.end());
    message.resize(*length);
    if (!receive(message.data() + fixedLength, message.size() - fixedLength)) return {};
    return readReply(std::move(message));
}

std::optional<Reply> Connection::call(const Call& what) {
    const std::uint32_t serial = nextSerial_++;
    const Bytes message = encode(what, serial);
    if (!sendAll(message.data(), message.size())) return {};
    // Signals (NameAcquired) may come first; the reply names our serial.
    for (;;) {
        auto reply = receiveMessage();
        if (!reply) return {};
        if (reply->replySerial != serial) continue;
        if (reply->type != MessageType::MethodReturn) return {};
        return reply;
    }
}

constexpr const char* launcherName = "org.a11y.Bus";
constexpr const char* launcherPath = "/org/a11y/bus";

bool launcherSays(Connection& session, const char* property) {
    const auto reply = session.call({launcherName,
                                     launcherPath,
                                     "org.freedesktop.DBus.Properties",
                                     "Get",
                                     {"org.a11y.Status", property},
                                     noAutoStart});
    return reply && booleanVariantBody(*reply).value_or(false);
}

} // namespace

std::optional<std::string> sessionBusAddress() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return address;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return {};
    const std::string socket = std::string(runtime) + "/bus";
    struct stat status {};
    if (stat(socket.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode) ||
        status.st_uid != getuid())
        return {};
    return "unix:path=" + socket;
}

std::optional<std::string> enabledAccessibilityBus(const std::string& sessionAddress,
                                                   int timeoutMilliseconds) {
    Connection session(timeoutMilliseconds);
    if (!session.open(sessionAddress)) return {};
    if (!launcherSays(session, "IsEnabled") && !launcherSays(session, "ScreenReaderEnabled"))
        return {};
    const auto reply =
        session.call({launcherName, launcherPath, launcherName, "GetAddress", {}, noAutoStart});
    if (!reply) return {};
    auto address = stringBody(*reply);
    if (!address || address->empty()) return {};
    return address;
}

} // namespace platform::a11y
