#include "media/listener_task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "fakes/fake_app.h"
#include "fakes/fake_audio_sessions.h"
#include "fakes/fake_media_sessions.h"
#include "media/media_info.h"
#include "media/media_memory.h"

using namespace corvexa;
using namespace std::chrono_literals;
using fakes::FakeMediaSession;
using platform::PlaybackStatus;

namespace {

// Runs the listener on a thread of its own with a short period, and stops it at the end.
struct Listener : ::testing::Test {
    std::shared_ptr<fakes::FakeMediaSessionService> service =
        std::make_shared<fakes::FakeMediaSessionService>();
    std::shared_ptr<fakes::FakeAudioSessionSource> audio =
        std::make_shared<fakes::FakeAudioSessionSource>();
    std::shared_ptr<fakes::FakeApp> app = std::make_shared<fakes::FakeApp>();
    std::atomic<bool> running{true};
    std::thread thread;
    media::ListenerTiming timing{300ms, 30ms};

    void SetUp() override { media::reset_media_memory_for_tests(); }
    void start() {
        thread = std::thread([this] {
            media::media_listener_task(app, media::MediaPorts{service, audio}, timing,
                                       [this] { return running.load(); });
        });
    }
    void TearDown() override {
        running = false;
        service->manager->fire();  // wakes it at once
        if (thread.joinable()) thread.join();
    }
    std::size_t count(const std::string& event) {
        std::size_t n = 0;
        for (const auto& e : app->emitted()) n += e.event == event;
        return n;
    }
    bool wait_for(const std::string& event, std::size_t n,
                  std::chrono::milliseconds limit = 2000ms) {
        auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (count(event) >= n) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    // Until the listener holds the session's three registrations (or a second has passed).
    void watched(const fakes::FakeMediaSession& s) {
        auto deadline = std::chrono::steady_clock::now() + 1s;
        while (s.handler_count() < 3 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
    }
};

}  // namespace

TEST_F(Listener, FirstTickAtOnceThenSilenceWhileNothingChanges) {
    start();
    ASSERT_TRUE(wait_for("media://update", 1, 1000ms));
    ASSERT_TRUE(wait_for("media://volume", 1, 1000ms));
    EXPECT_EQ(app->emitted()[0].payload, media::to_json(media::MediaInfo::default_info()));
    EXPECT_EQ(app->emitted()[1].payload, R"({"volume":100,"muted":false})");
    std::this_thread::sleep_for(700ms);  // two more ticks
    EXPECT_EQ(count("media://update"), 1u);
    EXPECT_EQ(count("media://volume"), 1u);
}

TEST_F(Listener, PausedChangesAndPlayingEveryTick) {
    auto s = std::make_shared<FakeMediaSession>("mpv", PlaybackStatus::Paused);
    s->properties_ = platform::MediaProperties{"One", "", "", nullptr};
    service->manager->set_sessions({s});
    start();
    ASSERT_TRUE(wait_for("media://update", 1));
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(count("media://update"), 1u);
    s->properties_ = platform::MediaProperties{"Two", "", "", nullptr};
    ASSERT_TRUE(wait_for("media://update", 2, 2000ms));
    s->playback_->status = static_cast<int>(PlaybackStatus::Playing);
    ASSERT_TRUE(wait_for("media://update", 3, 2000ms));
    // While playing, every tick emits even with nothing new.
    ASSERT_TRUE(wait_for("media://update", 5, 2000ms));
}

TEST_F(Listener, SessionEventWakesItSoonAndBurstsMerge) {
    auto s = std::make_shared<FakeMediaSession>("mpv", PlaybackStatus::Paused);
    service->manager->set_sessions({s});
    timing = {5s, 80ms};
    start();
    ASSERT_TRUE(wait_for("media://update", 1));
    watched(*s);
    ASSERT_EQ(s->handler_count(), 3u);

    auto t0 = std::chrono::steady_clock::now();
    s->fire(platform::MediaSession::Event::MediaProperties);
    ASSERT_TRUE(wait_for("media://update", 2, 1000ms));
    auto latency = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(latency, 75ms);  // the wake-up delay comes first
    // A forced refresh emits although nothing changed.

    // Ten events in a burst: one refresh for the first, one for the merged rest.
    for (int i = 0; i < 10; ++i) {
        s->fire(platform::MediaSession::Event::PlaybackInfo);
        std::this_thread::sleep_for(3ms);
    }
    ASSERT_TRUE(wait_for("media://update", 4, 1000ms));
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(count("media://update"), 4u);
}

TEST_F(Listener, OnlyTheWakeUpsOwnRefreshIsForced) {
    auto s = std::make_shared<FakeMediaSession>("mpv", PlaybackStatus::Paused);
    service->manager->set_sessions({s});
    start();
    ASSERT_TRUE(wait_for("media://update", 1));
    watched(*s);
    s->fire(platform::MediaSession::Event::MediaProperties);
    ASSERT_TRUE(wait_for("media://update", 2, 1000ms));
    // Every refresh asks for the sessions twice (the snapshot, the volume): wait for at least
    // two more ticks' refreshes. Nothing changed, so they stay silent.
    const int asked = service->requests.load();
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (service->requests.load() < asked + 6 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_GE(service->requests.load(), asked + 6);
    EXPECT_EQ(count("media://update"), 2u);
}

// A session that signals a change need not signal what else changed with it (a new track's
// position): the wake-up reads the session ahead, so the refresh it brings shows the new
// position, not the copy from before, long before the next tick would.
TEST_F(Listener, AWakeUpReadsAheadBeforeItsRefresh) {
    auto s = std::make_shared<FakeMediaSession>("mpv", PlaybackStatus::Paused);
    static constexpr std::int64_t kTicksPerSecond = 10000000;
    auto at = [](std::int64_t seconds) {
        return platform::Timeline{0, 300 * kTicksPerSecond, seconds * kTicksPerSecond,
                                  std::nullopt};
    };
    s->timeline_ = at(40);
    service->manager->set_sessions({s});
    // What the session would answer if asked now; only a read-ahead brings it into the copy
    // that the snapshots read.
    auto asked_answer = std::make_shared<std::atomic<std::int64_t>>(40);
    service->on_read_ahead = [s, at, asked_answer](platform::ReadAhead) {
        s->timeline_ = at(asked_answer->load());
        return true;
    };
    timing = {5s, 80ms};
    start();
    ASSERT_TRUE(wait_for("media://update", 1));
    auto position_ms = [](const std::string& json) {
        auto at = json.find("\"positionMs\":");
        return at == std::string::npos ? -1 : std::atoll(json.c_str() + at + 13);
    };
    EXPECT_EQ(position_ms(app->emitted()[0].payload), 40000) << app->emitted()[0].payload;
    watched(*s);
    ASSERT_EQ(s->handler_count(), 3u);

    // The next track: its title is signalled, its position (at the start) is not.
    *asked_answer = 0;
    s->fire(platform::MediaSession::Event::MediaProperties);
    ASSERT_TRUE(wait_for("media://update", 2, 1000ms));
    std::string woken;
    for (const auto& e : app->emitted())
        if (e.event == "media://update") woken = e.payload;
    EXPECT_EQ(position_ms(woken), 0) << woken;
}

// Every session's status is asked ahead of the first refresh of each period: of every tick's
// while nothing happens, and of a wake-up's while wake-ups in a row hold off the tick, but not
// again for the other refreshes of the same period.
TEST_F(Listener, EverySessionsStatusIsAskedOnceAPeriod) {
    auto s = std::make_shared<FakeMediaSession>("mpv", PlaybackStatus::Paused);
    service->manager->set_sessions({s});
    struct Asked {
        std::mutex mu;
        std::vector<platform::ReadAhead> what;  // under mu
    };
    auto asked = std::make_shared<Asked>();
    service->on_read_ahead = [asked](platform::ReadAhead what) {
        std::lock_guard lock(asked->mu);
        asked->what.push_back(what);
        return true;
    };
    auto statuses_asked = [asked] {
        std::lock_guard lock(asked->mu);
        return std::count(asked->what.begin(), asked->what.end(),
                          platform::ReadAhead::ShownAndStatuses);
    };
    timing = {200ms, 10ms};
    start();
    ASSERT_TRUE(wait_for("media://update", 1));
    watched(*s);
    ASSERT_EQ(s->handler_count(), 3u);

    std::this_thread::sleep_for(1000ms);
    {
        std::lock_guard lock(asked->mu);
        EXPECT_GE(asked->what.size(), 3u);
        for (auto what : asked->what) EXPECT_EQ(what, platform::ReadAhead::ShownAndStatuses);
    }

    // Wake-ups every 20 ms for two seconds: ten periods.
    const auto before = statuses_asked();
    const auto updates = count("media://update");
    const auto storm = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - storm < 2000ms) {
        s->fire(platform::MediaSession::Event::PlaybackInfo);
        std::this_thread::sleep_for(20ms);
    }
    const auto during = statuses_asked() - before;
    EXPECT_GE(count("media://update") - updates, 20u) << "the wake-ups refreshed";
    EXPECT_GE(during, 3) << "the wake-ups held off the statuses";
    EXPECT_LE(during, 12) << "the statuses were asked again within a period";
}

TEST_F(Listener, SessionsChangedMovesTheSubscription) {
    auto a = std::make_shared<FakeMediaSession>("mpv", PlaybackStatus::Paused);
    auto b = std::make_shared<FakeMediaSession>("vlc", PlaybackStatus::Playing);
    a->failing_remove = {platform::MediaSession::Event::Timeline};
    service->manager->set_sessions({a});
    timing = {5s, 10ms};
    start();
    ASSERT_TRUE(wait_for("media://update", 1));
    watched(*a);
    ASSERT_EQ(service->manager->handler_count(), 2u);

    service->manager->set_sessions({a, b});
    service->manager->fire();
    EXPECT_EQ(a->handler_count(), 0u);  // removed even where the removal reported a failure
    EXPECT_EQ(b->handler_count(), 3u);
    ASSERT_TRUE(wait_for("media://update", 2, 1000ms));

    service->manager->set_sessions({});
    service->manager->fire();
    EXPECT_EQ(b->handler_count(), 0u);
}

TEST_F(Listener, FailedRegistrationsStillRefreshEverySecond) {
    auto s = std::make_shared<FakeMediaSession>("mpv", PlaybackStatus::Paused);
    s->failing_add = {platform::MediaSession::Event::MediaProperties,
                      platform::MediaSession::Event::PlaybackInfo,
                      platform::MediaSession::Event::Timeline};
    service->manager->fail_add_handlers = true;
    service->manager->set_sessions({s});
    start();
    ASSERT_TRUE(wait_for("media://update", 1));
    s->properties_ = platform::MediaProperties{"New", "", "", nullptr};
    ASSERT_TRUE(wait_for("media://update", 2, 2000ms));
}

TEST_F(Listener, VolumeChangesAreReported) {
    auto s = std::make_shared<FakeMediaSession>("mpv", PlaybackStatus::Paused);
    service->manager->set_sessions({s});
    auto stream = audio->add(
        std::make_shared<fakes::FakeAudioSession>("mpv", platform::AudioSessionState::Active));
    stream->level = 0.5f;
    start();
    ASSERT_TRUE(wait_for("media://volume", 1));
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(count("media://volume"), 1u);
    stream->level = 0.25f;
    ASSERT_TRUE(wait_for("media://volume", 2, 2000ms));
    EXPECT_EQ(app->emitted().back().payload, R"({"volume":25,"muted":false})");
    // A failed reading is dropped silently.
    stream->fail_get_volume = true;
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(count("media://volume"), 2u);
    // Every refresh took the streams as last heard; asking the service is left to the commands.
    EXPECT_GT(audio->heard_calls, 0);
    EXPECT_EQ(audio->calls, 0);
}

TEST_F(Listener, NoManagerAtStartEndsTheTask) {
    service->failure =
        platform::ManagerRequestFailure{platform::ManagerRequestFailure::Stage::Wait, "no bus"};
    start();
    thread.join();  // ends on its own
    EXPECT_TRUE(app->emitted().empty());
}
