// Covers fetched from a web address: one too large for the reader is remembered like a failed
// transfer, so that a track showing it does not download it again at every snapshot.
#include "platform/linux/mpris/art_picture.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

namespace corvexa::platform {
namespace {

// Answers every request on a loopback port with a body of `size` bytes and counts them.
class CoverServer {
  public:
    // The zeroed address leaves port 0, so the system picks a free loopback port, which
    // getsockname reads back before serving starts on a thread.
    explicit CoverServer(std::size_t size) : size_(size) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(fd_, 8);
        thread_ = std::thread([this] { serve(); });
    }
    // Setting stop first, then shutting the socket down, makes the blocked accept return so the
    // loop can see stop and join can finish.
    ~CoverServer() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }
    std::string url(const char* path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int requests() const { return requests_; }

  private:
    // The body is size_ zero bytes behind a four-byte PNG signature start. Each request is read
    // once and never parsed, then a 200 reply with Content-Length is sent, looping until the whole
    // body is out or send fails.
    void serve() {
        std::string body(size_, '\0');
        body.replace(0, 4, "\x89PNG");
        while (!stop_) {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            char buf[4096];
            (void)::recv(c, buf, sizeof buf, 0);
            ++requests_;
            std::string head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
            (void)::send(c, head.data(), head.size(), MSG_NOSIGNAL);
            for (std::size_t at = 0; at < body.size();) {
                ssize_t n = ::send(c, body.data() + at, body.size() - at, MSG_NOSIGNAL);
                if (n <= 0) break;
                at += static_cast<std::size_t>(n);
            }
            ::close(c);
        }
    }

    std::size_t size_;
    int fd_ = -1;
    int port_ = 0;
    // Atomic because the test thread and the server thread both use them.
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

class ArtPicture : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* v : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(v);
    }
};

TEST_F(ArtPicture, ACoverOverTheLimitIsNotFetchedAgain) {
    // 5 MiB is over the reader's limit: the first open returns a source over 4 MiB, and a new
    // art_picture for the same address then fails to open without a second request.
    CoverServer server(5u * 1024u * 1024u);
    auto source = art_picture(server.url("/big.png"));
    ASSERT_NE(source, nullptr);
    auto first = source->open();
    ASSERT_TRUE(first);
    EXPECT_GT((*first)->size().value_or(0), 4u * 1024u * 1024u);
    EXPECT_FALSE(art_picture(server.url("/big.png"))->open());
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(ArtPicture, ACoverWithinTheLimitIsFetchedEachTime) {
    // 1 KiB is under the limit, so each of the two opens makes its own request.
    CoverServer server(1024);
    for (int i = 0; i < 2; ++i) {
        auto opened = art_picture(server.url("/small.png"))->open();
        ASSERT_TRUE(opened);
        EXPECT_EQ((*opened)->size(), std::optional<std::uint64_t>(1024));
    }
    EXPECT_EQ(server.requests(), 2);
}

}  // namespace
}  // namespace corvexa::platform
