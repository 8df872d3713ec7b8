// show_system_notification against a notification server of our own on the session bus,
// which records every Notify call: the texts arrive as typed (line breaks as blanks), escaped
// only for a server that reads body markup, and the answer is true whatever the server does.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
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
                .method("GetCapabilities", [this] { return caps_; })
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
        conn_->leaveEventLoop();
        obj_.reset();
        dbus::release_name(*conn_, kName);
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

}  // namespace
}  // namespace corvexa::itest
