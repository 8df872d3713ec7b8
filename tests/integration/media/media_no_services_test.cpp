// Without a session bus and without a sound server: every media and volume operation answers
// at once with the default snapshot or its error text, and the listener ends.
#include <gtest/gtest.h>

#include <future>

#include "fakes/fake_app.h"
#include "integration/media/media_services.h"
#include "media/listener_task.h"
#include "media/media_actions.h"
#include "media/media_snapshot.h"
#include "media/volume_commands.h"

using namespace corvexa;
using namespace std::chrono_literals;

namespace {

template <class F>
auto bounded(F f) {
    auto fut = std::async(std::launch::async, f);
    EXPECT_EQ(fut.wait_for(5s), std::future_status::ready);
    return fut.get();
}

}  // namespace

TEST(NoServices, DefaultSnapshotAndErrorTexts) {
    ASSERT_EQ(std::getenv("PULSE_SERVER"), nullptr);
    auto p = media_it::linux_media_ports();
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

    fakes::FakeApp app;
    auto set = bounded([&] { return media::handle_set_volume(app, p, 30); });
    EXPECT_FALSE(set);
    auto next = bounded([&] { return media::handle_next(app, p); });
    EXPECT_EQ(next.error().rfind("SMTC RequestAsync error: ", 0), 0u);
    EXPECT_EQ(app.emitted().size(),
              1u);  // the default snapshot after the failed action; no volume event
}

TEST(NoServices, ListenerEndsAtOnce) {
    auto app = std::make_shared<fakes::FakeApp>();
    bounded([&] {
        media::media_listener_task(app, media_it::linux_media_ports());
        return true;
    });
    EXPECT_TRUE(app->emitted().empty());
}
