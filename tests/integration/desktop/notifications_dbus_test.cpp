// show_system_notification against a notification server of our own on the session bus,
// which records every Notify call: the texts arrive as typed (line breaks as blanks), escaped
// only for a server that reads body markup, and the answer is true whatever the server does.
#include "platform/linux/xdg/notifications_dbus.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "base/json.h"
#include "desktop_commands.h"
#include "platform/linux/dbus.h"

namespace corvexa::itest {
namespace {

namespace dbus = platform::dbus;

constexpr const char* kName = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

struct Received {
    std::string app_name;
    std::uint32_t replaces_id;
    std::string icon, summary, body;
    std::int32_t expire_timeout;
};

class RecordingServer {
  public:
    RecordingServer(std::vector<std::string> caps, bool refuse)
        : caps_(std::move(caps)), refuse_(refuse) {
        conn_ = dbus::session_bus(kName);
        obj_ = dbus::export_object(
            *conn_, kPath, kName,
            dbus::Members()
                .method("GetCapabilities",
                        [this] {
                            // A held server answers nothing, and so handles no other call,
                            // until released.
                            std::unique_lock lock(mu_);
                            held_cv_.wait(lock, [&] { return !held_; });
                            return caps_;
                        })
                .method("Notify",
                        [this](std::string app, std::uint32_t replaces, std::string icon,
                               std::string summary, std::string body, std::vector<std::string>,
                               std::map<std::string, dbus::Variant>,
                               std::int32_t timeout) -> std::uint32_t {
                            std::lock_guard lock(mu_);
                            got_.push_back({app, replaces, icon, summary, body, timeout});
                            if (refuse_)
                                throw dbus::error("org.freedesktop.Notifications.Error.Refused",
                                                  "no thanks");
                            return static_cast<std::uint32_t>(got_.size());
                        }));
        conn_->enterEventLoopAsync();
    }
    ~RecordingServer() {
        release();
        conn_->leaveEventLoop();
        obj_.reset();
        dbus::release_name(*conn_, kName);
    }

    // Hangs the server, as a notification service that stopped answering does.
    void hold() {
        std::lock_guard lock(mu_);
        held_ = true;
    }
    void release() {
        {
            std::lock_guard lock(mu_);
            held_ = false;
        }
        held_cv_.notify_all();
    }

    std::vector<Received> received() {
        std::lock_guard lock(mu_);
        return got_;
    }

    // The notifications with this summary (an earlier test's notification may still be on
    // its way when this server takes the name).
    std::vector<Received> with_summary(const std::string& summary) {
        std::vector<Received> out;
        for (auto& r : received())
            if (r.summary == summary) out.push_back(r);
        return out;
    }

  private:
    std::vector<std::string> caps_;
    bool refuse_;
    std::mutex mu_;
    std::condition_variable held_cv_;
    bool held_ = false;
    std::vector<Received> got_;
    std::unique_ptr<dbus::Connection> conn_;
    std::unique_ptr<dbus::Object> obj_;
};

Result<std::string> toast(const std::string& title, const std::string& body) {
    return call_command("show_system_notification", Json{{"title", title}, {"body", body}}.dump());
}

TEST(Notifications, WithoutAServerTheAnswerIsStillTrue) {
    auto r = toast("nobody", "listens");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, "true");
}

TEST(Notifications, ThePlainServerGetsTheTextsAsTyped) {
    RecordingServer server({"body", "actions"}, false);
    const std::string title = "It's ‘done’ $HOME `id` \"dq\" & <b>";
    auto r = toast(title, "line1\nline2\r\nend");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, "true");
    ASSERT_TRUE(eventually([&] { return !server.with_summary(title).empty(); }));
    Received got = server.with_summary(title).at(0);
    EXPECT_EQ(got.app_name, "Corvexa");
    EXPECT_EQ(got.replaces_id, 0u);
    EXPECT_EQ(got.body, "line1 line2  end");
    EXPECT_EQ(got.expire_timeout, -1);
}

TEST(Notifications, AMarkupServerGetsTheBodyEscapedSoItShowsAsTyped) {
    RecordingServer server({"body", "body-markup"}, false);
    ASSERT_TRUE(toast("A & B <i>", "Tom & Jerry <b>x</b>"));
    ASSERT_TRUE(eventually([&] { return !server.with_summary("A & B <i>").empty(); }));
    Received got = server.with_summary("A & B <i>").at(0);  // the summary is never markup
    EXPECT_EQ(got.body, "Tom &amp; Jerry &lt;b&gt;x&lt;/b&gt;");
}

TEST(Notifications, ARefusingServerChangesNothingForTheCaller) {
    RecordingServer server({"body"}, true);
    for (const char* t : {"one", "two"}) {
        auto r = toast(t, "b");
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(*r, "true");
    }
    // The refusal of the first does not stop the second from being offered.
    ASSERT_TRUE(eventually([&] {
        return server.with_summary("one").size() == 1 && server.with_summary("two").size() == 1;
    }));
}

// While the service hangs, the notifications shown meanwhile wait in a bounded queue: once it
// answers again, only the newest arrive (and the one that was on its way when it stopped),
// not a flood of every stale one.
TEST(Notifications, WhileTheServerHangsOnlyTheNewestWait) {
    RecordingServer server({"body"}, false);
    // The worker reaches this server (an earlier test's service may have just gone).
    ASSERT_TRUE(toast("before the hang", "b"));
    ASSERT_TRUE(eventually([&] { return !server.with_summary("before the hang").empty(); }));
    server.hold();
    constexpr int kShown = 100;
    for (int i = 0; i < kShown; ++i) ASSERT_TRUE(toast("queued " + std::to_string(i), "b"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    server.release();

    const int first_kept =
        kShown - static_cast<int>(platform::linux_desktop::kMaxWaitingNotifications);
    auto queued = [&] {
        std::set<int> got;
        for (auto& r : server.received())
            if (r.summary.starts_with("queued ")) got.insert(std::stoi(r.summary.substr(7)));
        return got;
    };
    ASSERT_TRUE(
        eventually([&] { return queued().contains(kShown - 1); }, std::chrono::seconds(30)));
    // Anything still on its way would have come by now.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::set<int> got = queued();
    for (int i = first_kept; i < kShown; ++i) EXPECT_TRUE(got.contains(i)) << i;
    // Besides the newest, at most the one the worker had taken when the server stopped.
    int older = 0;
    for (int i : got) older += i < first_kept;
    EXPECT_LE(older, 1) << got.size() << " notifications arrived";
}

}  // namespace
}  // namespace corvexa::itest
