// Without a session bus and without a sound server: every media and volume operation answers
// at once with the default snapshot or its error text, and the listener ends.
#include <gtest/gtest.h>

#include <future>

#include "media/listener_task.h"
#include "media/media_actions.h"
#include "media/media_snapshot.h"
#include "media/volume_commands.h"
#include "platform/linux/mpris_sessions.h"
#include "platform/linux/pulse_sessions.h"

using namespace corvexa;
using namespace std::chrono_literals;

namespace {

class SilentApp : public shell::AppHandle {
  public:
    std::shared_ptr<shell::Window> get_window(const std::string&) override { return nullptr; }
    Result<void> emit(const std::string&, std::string) override {
        ++emits;
        return {};
    }
    shell::StateRegistry& state() override { return registry; }
    std::optional<Image> default_window_icon() override { return std::nullopt; }
    Result<void> create_tray_icon(shell::TrayIconSpec) override { return {}; }
    void on_exit(std::function<void()>) override {}
    [[noreturn]] void exit(int) override { std::abort(); }
    std::atomic<int> emits{0};
    shell::StateRegistry registry;
};

media::MediaPorts ports() {
    return {platform::mpris::make_mpris_session_service(),
            platform::pulse::make_pulse_session_source()};
}

template <class F>
auto bounded(F f) {
    auto fut = std::async(std::launch::async, f);
    EXPECT_EQ(fut.wait_for(5s), std::future_status::ready);
    return fut.get();
}

}  // namespace

TEST(NoServices, DefaultSnapshotAndErrorTexts) {
    ASSERT_EQ(std::getenv("PULSE_SERVER"), nullptr);
    auto p = ports();
    EXPECT_EQ(bounded([&] { return media::build_media_info(p); }),
              media::MediaInfo::default_info());

    auto action =
        bounded([&] { return media::run_media_action(p, "next", std::nullopt, std::nullopt); });
    ASSERT_FALSE(action);
    EXPECT_EQ(action.error().rfind("SMTC RequestAsync error: Error { code: ", 0), 0u)
        << action.error();

    auto volume = bounded([&] { return media::read_current_volume(p); });
    ASSERT_FALSE(volume);
    EXPECT_EQ(volume.error().rfind("CoCreateInstance MMDeviceEnumerator: Error { code: ", 0), 0u)
        << volume.error();

    SilentApp app;
    auto set = bounded([&] { return media::handle_set_volume(app, p, 30); });
    EXPECT_FALSE(set);
    auto next = bounded([&] { return media::handle_next(app, p); });
    EXPECT_EQ(next.error().rfind("SMTC RequestAsync error: ", 0), 0u);
    EXPECT_EQ(app.emits, 1);  // the default snapshot after the failed action; no volume event
}

TEST(NoServices, ListenerEndsAtOnce) {
    auto app = std::make_shared<SilentApp>();
    bounded([&] {
        media::media_listener_task(app, ports());
        return true;
    });
    EXPECT_EQ(app->emits, 0);
}
