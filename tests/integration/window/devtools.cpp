/*
 * Drives one page of the running program over the DevTools protocol with plain sockets to
 * 127.0.0.1. The constructor polls the HTTP endpoint's /json/list until a matching page target
 * appears. It then opens a WebSocket on that target's path over a new connection and checks for
 * the 101 answer. evaluate sends a Runtime.evaluate request as one masked text frame through
 * send_text and reads frames with receive_message until the reply with its id arrives; invoke
 * wraps a command call in such an expression. The object owns the socket and closes it in its
 * destructor, and calls run one after another on that one connection.
 */
#include "devtools.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <stdexcept>
#include <thread>

namespace corvexa::itest {

namespace {

int connect_local(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    timeval tv{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Loops because send may write only part of the buffer. MSG_NOSIGNAL turns a closed peer into an
// error return, which throws here, instead of a SIGPIPE.
void send_all(int fd, const std::string& data) {
    std::size_t off = 0;
    while (off < data.size()) {
        ssize_t n = ::send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
        if (n <= 0) throw std::runtime_error("DevTools connection lost while sending");
        off += static_cast<std::size_t>(n);
    }
}

// Fills exactly len bytes. A 0 from recv means the peer closed, and a negative value includes the
// receive timeout; both throw.
void read_exact(int fd, char* out, std::size_t len) {
    std::size_t off = 0;
    while (off < len) {
        ssize_t n = ::recv(fd, out + off, len - off, 0);
        if (n <= 0) throw std::runtime_error("DevTools connection lost while reading");
        off += static_cast<std::size_t>(n);
    }
}

// One GET of the DevTools HTTP endpoint; the body, or empty when nothing answers. The
// server wants the Host header with the port, and the body is read by its length.
std::string http_get(int port, const std::string& path) {
    int fd = connect_local(port);
    if (fd < 0) return {};
    std::string out;
    try {
        send_all(fd, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                         "\r\nConnection: close\r\n\r\n");
        char buf[4096];
        std::size_t body = std::string::npos, length = 0;
        for (;;) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            out.append(buf, static_cast<std::size_t>(n));
            // body becomes the offset just past the blank line that ends the headers, found only
            // once. A Content-Length counts only if it lies before that offset, so one inside the
            // body is ignored. Example: 120 bytes of headers with Content-Length: 50 give body
            // 120, and reading stops once 170 bytes are in.
            if (body == std::string::npos && (body = out.find("\r\n\r\n")) != std::string::npos) {
                body += 4;
                auto at = out.find("Content-Length:");
                if (at != std::string::npos && at < body)
                    length = std::stoul(out.substr(at + std::strlen("Content-Length:")));
            }
            if (body != std::string::npos && out.size() >= body + length) break;
        }
        ::close(fd);
        // If the connection closed before the headers ended, the result is empty.
        return body == std::string::npos ? std::string() : out.substr(body);
    } catch (const std::exception&) {
    }
    ::close(fd);
    // A failed send or an unparsable length ends up here and gives an empty body, the same as no
    // answer.
    return {};
}

}  // namespace

DevTools::DevTools(int port, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    std::string ws_path;
    while (ws_path.empty()) {
        const std::string body = http_get(port, "/json/list");
        // Parsed without exceptions: an empty or partial body gives a discarded value, which is
        // not an array, so the loop simply polls again.
        auto list = nlohmann::json::parse(body, nullptr, false);
        if (list.is_array())
            for (auto& t : list)
                if (t.value("type", "") == "page" &&
                    t.value("url", "").rfind("corvexa://", 0) == 0) {
                    const std::string url = t.value("webSocketDebuggerUrl", "");
                    auto slash = url.find('/', std::strlen("ws://"));
                    if (slash != std::string::npos) ws_path = url.substr(slash);
                }
        if (!ws_path.empty()) break;
        // The deadline is checked only after a failed poll, so even a zero limit gets one attempt.
        if (std::chrono::steady_clock::now() >= end)
            throw std::runtime_error("the program's page never showed up on the DevTools port");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A fresh connection is needed for the WebSocket, because http_get closes its own connection
    // after each request.
    fd_ = connect_local(port);
    if (fd_ < 0) throw std::runtime_error("cannot connect to the DevTools port");
    send_all(fd_, "GET " + ws_path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                      "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      "Sec-WebSocket-Key: Y29ydmV4YS10ZXN0LWtleQ==\r\n"
                      "Sec-WebSocket-Version: 13\r\n\r\n");
    std::string head;
    char c;
    // Reads one byte at a time up to the blank line, so no byte of a later frame ends up in head.
    while (head.size() < 4 || head.compare(head.size() - 4, 4, "\r\n\r\n") != 0) {
        read_exact(fd_, &c, 1);
        head += c;
    }
    // Only a 101 status line counts as an accepted upgrade; on refusal the whole answer goes into
    // the error.
    if (head.find(" 101 ") == std::string::npos)
        throw std::runtime_error("DevTools refused the WebSocket: " + head);
}

DevTools::~DevTools() {
    if (fd_ >= 0) ::close(fd_);
}

void DevTools::send_text(const std::string& text) {
    std::string frame;
    frame += static_cast<char>(0x81);  // final text frame
    const std::size_t n = text.size();
    // Length encoding: below 126 it goes in the second byte; up to 65535 it is 126 plus two
    // big-endian bytes; beyond that it is 127 plus eight. Example: 300 bytes give 0xFE 0x01 0x2C,
    // where 0x80 is the mask bit.
    if (n < 126) {
        frame += static_cast<char>(0x80 | n);
    } else if (n < 65536) {
        frame += static_cast<char>(0x80 | 126);
        frame += static_cast<char>((n >> 8) & 0xff);
        frame += static_cast<char>(n & 0xff);
    } else {
        frame += static_cast<char>(0x80 | 127);
        for (int i = 7; i >= 0; --i) frame += static_cast<char>((n >> (8 * i)) & 0xff);
    }
    // Clients must mask what they send.
    static std::mt19937 rng{std::random_device{}()};
    // Four random mask bytes come from one generator, seeded once per process and shared by all
    // instances. Each payload byte is XORed with mask[i % 4].
    char mask[4];
    for (char& m : mask) m = static_cast<char>(rng() & 0xff);
    frame.append(mask, 4);
    for (std::size_t i = 0; i < n; ++i) frame += static_cast<char>(text[i] ^ mask[i % 4]);
    send_all(fd_, frame);
}

// Server frames are read unmasked. Continuation frames are appended until one has FIN set, so a
// fragmented message comes back whole.
std::string DevTools::receive_message() {
    std::string message;
    for (;;) {
        unsigned char h[2];
        read_exact(fd_, reinterpret_cast<char*>(h), 2);
        const bool fin = h[0] & 0x80;
        const int opcode = h[0] & 0x0f;
        std::uint64_t len = h[1] & 0x7f;
        if (len == 126 || len == 127) {
            unsigned char ext[8];
            const int k = len == 126 ? 2 : 8;
            read_exact(fd_, reinterpret_cast<char*>(ext), static_cast<std::size_t>(k));
            len = 0;
            for (int i = 0; i < k; ++i) len = (len << 8) | ext[i];
        }
        // The payload is read before the opcode is checked, so the stream stays on frame
        // boundaries even for frames that are skipped.
        std::string payload(len, '\0');
        if (len) read_exact(fd_, payload.data(), len);
        if (opcode == 0x8) throw std::runtime_error("DevTools closed the WebSocket");
        if (opcode == 0x9 || opcode == 0xA) continue;  // pings need no answer here
        message += payload;
        if (fin) return message;
    }
}

nlohmann::json DevTools::evaluate(const std::string& expression) {
    // Request ids start at 1 and grow by one per call on this connection.
    const int id = next_id_++;
    nlohmann::json req = {
        {"id", id},
        {"method", "Runtime.evaluate"},
        {"params", {{"expression", expression}, {"awaitPromise", true}, {"returnByValue", true}}}};
    send_text(req.dump());
    for (;;) {
        auto msg = nlohmann::json::parse(receive_message(), nullptr, false);
        // Events, replies to other ids and anything that is not a JSON object are skipped.
        if (!msg.is_object() || msg.value("id", -1) != id) continue;
        if (msg.contains("error")) throw std::runtime_error("DevTools: " + msg["error"].dump());
        const auto& result = msg["result"];
        if (result.contains("exceptionDetails"))
            throw std::runtime_error("script failed: " + result["exceptionDetails"].dump());
        // Returns result.result.value, or a null json when the result carries no value.
        return result["result"].value("value", nlohmann::json());
    }
}

nlohmann::json DevTools::invoke(const std::string& command, const nlohmann::json& args) {
    // The command is inserted as a JSON string literal, so quotes in it are escaped, and args as a
    // JSON literal. The then-handlers turn a rejection into {ok: false}, so it does not surface as
    // exceptionDetails in evaluate. They also turn undefined into null, so a successful answer has
    // a value key.
    return evaluate("window.__corvexa.invoke(" + nlohmann::json(command).dump() + ", " +
                    args.dump() +
                    ").then(v => ({ok: true, value: v === undefined ? null : v}), "
                    "e => ({ok: false, error: String(e)}))");
}

}  // namespace corvexa::itest
