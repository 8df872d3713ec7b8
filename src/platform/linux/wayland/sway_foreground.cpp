#include "platform/linux/wayland/sway_foreground.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

#include "base/utf8.h"

namespace corvexa::platform::linux_desktop {

namespace {

constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr std::size_t kHeaderSize = sizeof kMagic + 8;
constexpr std::uint32_t kGetTree = 4;
// The snapshot runs under the tracker's lock: a compositor that stops answering must not
// hold it for long.
constexpr int kReplyTimeoutMs = 1000;
// A tree is a few kilobytes per window; anything near this is not a reply.
constexpr std::uint32_t kMaxReply = 64u << 20;
constexpr std::size_t kRecentWindows = 4;

// Writes or reads exactly `n` bytes within the deadline.
bool transfer(int fd, char* buf, std::size_t n, bool writing,
              std::chrono::steady_clock::time_point deadline) {
    std::size_t done = 0;
    while (done < n) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) return false;
        pollfd p{fd, static_cast<short>(writing ? POLLOUT : POLLIN), 0};
        const int r = ::poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        const ssize_t k = writing ? ::send(fd, buf + done, n - done, MSG_NOSIGNAL)
                                  : ::recv(fd, buf + done, n - done, 0);
        if (k < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (k <= 0) return false;
        done += static_cast<std::size_t>(k);
    }
    return true;
}

const nlohmann::json* find_focused(const nlohmann::json& node) {
    if (!node.is_object()) return nullptr;
    if (auto f = node.find("focused"); f != node.end() && f->is_boolean() && f->get<bool>())
        return &node;
    for (const char* key : {"nodes", "floating_nodes"}) {
        auto kids = node.find(key);
        if (kids == node.end() || !kids->is_array()) continue;
        for (const auto& kid : *kids)
            if (const auto* hit = find_focused(kid)) return hit;
    }
    return nullptr;
}

}  // namespace

std::optional<SwayWindow> focused_sway_window(std::string_view tree_json) {
    auto tree = nlohmann::json::parse(tree_json, nullptr, false);
    // The compositor passes titles on as the clients set them; invalid UTF-8 in one title
    // must not lose the whole tree.
    if (tree.is_discarded()) tree = nlohmann::json::parse(utf8_lossy(tree_json), nullptr, false);
    if (tree.is_discarded()) return std::nullopt;
    const nlohmann::json* node = find_focused(tree);
    if (!node) return std::nullopt;
    // Workspaces, outputs and split containers take the focus too, but they are no window:
    // only views carry a pid.
    auto pid = node->find("pid");
    auto id = node->find("id");
    if (pid == node->end() || !pid->is_number_integer() || id == node->end() ||
        !id->is_number_integer())
        return std::nullopt;
    SwayWindow w;
    w.id = id->get<std::int64_t>();
    const auto p = pid->get<std::int64_t>();
    w.pid = p > 0 && p <= 0xFFFFFFFF ? static_cast<std::uint32_t>(p) : 0;
    if (auto name = node->find("name"); name != node->end() && name->is_string())
        w.name = name->get<std::string>();
    return w;
}

SwayForegroundProbe::SwayForegroundProbe(std::string socket_path,
                                         std::shared_ptr<WaylandIdleClock> idle)
    : WaylandForegroundProbe(std::move(idle)), socket_path_(std::move(socket_path)) {}

SwayForegroundProbe::~SwayForegroundProbe() {
    if (fd_ >= 0) ::close(fd_);
}

bool SwayForegroundProbe::request(std::uint32_t type, std::string& reply) {
    if (fd_ < 0) {
        sockaddr_un addr{};
        if (socket_path_.empty() || socket_path_.size() >= sizeof addr.sun_path) return false;
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, socket_path_.data(), socket_path_.size());
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd_ < 0) return false;
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 &&
            errno != EINPROGRESS) {
            ::close(fd_);
            fd_ = -1;
            return false;
        }
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyTimeoutMs);
    char header[kHeaderSize];
    std::memcpy(header, kMagic, sizeof kMagic);
    const std::uint32_t zero = 0;
    std::memcpy(header + 6, &zero, 4);
    std::memcpy(header + 10, &type, 4);
    bool ok = transfer(fd_, header, kHeaderSize, true, deadline);
    // Events are not subscribed to, so the next message is the reply.
    ok = ok && transfer(fd_, header, kHeaderSize, false, deadline) &&
         std::memcmp(header, kMagic, sizeof kMagic) == 0;
    std::uint32_t len = 0, got_type = 0;
    if (ok) {
        std::memcpy(&len, header + 6, 4);
        std::memcpy(&got_type, header + 10, 4);
        ok = got_type == type && len <= kMaxReply;
    }
    if (ok) {
        reply.resize(len);
        ok = transfer(fd_, reply.data(), len, false, deadline);
    }
    if (!ok) {
        // A half-read reply leaves the stream out of step: start again on a new connection.
        ::close(fd_);
        fd_ = -1;
    }
    return ok;
}

std::optional<WindowRef> SwayForegroundProbe::foreground_window() {
    std::lock_guard lock(mu_);
    std::string tree;
    if (!request(kGetTree, tree)) return std::nullopt;
    auto w = focused_sway_window(tree);
    if (!w) return std::nullopt;
    const auto ref = static_cast<WindowRef>(w->id);
    std::erase_if(recent_, [&](const SwayWindow& r) { return r.id == w->id; });
    recent_.insert(recent_.begin(), std::move(*w));
    if (recent_.size() > kRecentWindows) recent_.pop_back();
    return ref;
}

const SwayWindow* SwayForegroundProbe::recent(WindowRef window) const {
    for (const auto& r : recent_)
        if (static_cast<WindowRef>(r.id) == window) return &r;
    return nullptr;
}

void SwayForegroundProbe::window_title(WindowRef window, std::string& out) {
    std::lock_guard lock(mu_);
    if (const auto* w = recent(window)) append_window_title(out, w->name, TitleEncoding::Utf8);
}

std::uint32_t SwayForegroundProbe::window_pid(WindowRef window) {
    std::lock_guard lock(mu_);
    const auto* w = recent(window);
    return w ? w->pid : 0;
}

}  // namespace corvexa::platform::linux_desktop
