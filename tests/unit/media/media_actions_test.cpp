/*
 * Checks that run_media_action turns an action word into one call on the picked session and
 * returns that session's answer or error text, and that the handle_* functions publish snapshots.
 * The fixture lists one playing fake session "mpv" and sends each call through run, so a test
 * changes the fakes and then reads what the session was asked.
 */
#include "media/media_actions.h"

#include <gtest/gtest.h>

#include "fakes/fake_app.h"
#include "fakes/fake_audio_sessions.h"
#include "fakes/fake_media_sessions.h"
#include "media/media_memory.h"

using namespace corvexa;
using fakes::FakeMediaSession;
using platform::PlaybackStatus;
using platform::RepeatMode;

namespace {

struct Actions : ::testing::Test {
    std::shared_ptr<fakes::FakeMediaSessionService> service =
        std::make_shared<fakes::FakeMediaSessionService>();
    std::shared_ptr<fakes::FakeAudioSessionSource> audio =
        std::make_shared<fakes::FakeAudioSessionSource>();
    media::MediaPorts ports{service, audio};
    std::shared_ptr<FakeMediaSession> session =
        std::make_shared<FakeMediaSession>("mpv", PlaybackStatus::Playing);
    fakes::FakeApp app;

    void SetUp() override { service->manager->set_sessions({session}); }
    // pos and mode default to absent, so seek then asks for position 0 and set_repeat for
    // RepeatMode::None, as the other tests show.
    Result<bool> run(const std::string& action, std::optional<std::uint64_t> pos = std::nullopt,
                     std::optional<std::string> mode = std::nullopt) {
        return media::run_media_action(ports, action, pos, std::move(mode));
    }
};

}  // namespace

TEST_F(Actions, EachActionReachesItsCall) {
    // The fake logs toggle_shuffle as "shuffle" and set_repeat as "repeat", which is why the last
    // two expected entries differ from these words.
    for (const char* a : {"next", "prev", "play_pause", "seek", "toggle_shuffle", "set_repeat"}) {
        auto r = run(a);
        ASSERT_TRUE(r) << a;
        EXPECT_TRUE(*r);
    }
    EXPECT_EQ(session->actions, (std::vector<std::string>{"next", "prev", "play_pause", "seek",
                                                          "shuffle", "repeat"}));
    // A false answer is a successful result holding false, not an error; an error answer comes
    // back with its text unchanged.
    session->answer_ = false;
    auto declined = run("next");
    ASSERT_TRUE(declined);
    EXPECT_FALSE(*declined);
    session->answer_ = make_error("Error { code: org.mpris.Failed, message: \"x\" }");
    EXPECT_EQ(run("prev").error(), "Error { code: org.mpris.Failed, message: \"x\" }");
}

TEST_F(Actions, SeekArgumentIn100nsUnitsSaturating) {
    // ticks is milliseconds times 10,000, in 100 ns units. The milliseconds are first read as
    // signed 64-bit, so UINT64_MAX becomes -1 and 1<<63 becomes INT64_MIN, and the product
    // saturates: 922,337,203,685,478 ms would pass INT64_MAX and is held there.
    struct Case {
        std::optional<std::uint64_t> ms;
        std::int64_t ticks;
    } cases[] = {
        {90'000, 900'000'000},
        {std::nullopt, 0},
        {922'337'203'685'477, 9'223'372'036'854'770'000},
        {922'337'203'685'478, INT64_MAX},
        {UINT64_MAX, -10'000},  // wraps to -1 first
        {1ull << 63, INT64_MIN},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(run("seek", c.ms));
        EXPECT_EQ(session->position_asked, c.ticks);
    }
}

TEST_F(Actions, ShuffleToggleCountsUnknownAsOff) {
    session->playback_->shuffle_active = true;
    (void)run("toggle_shuffle");
    EXPECT_EQ(session->shuffle_asked, false);
    session->playback_->shuffle_active = false;
    (void)run("toggle_shuffle");
    EXPECT_EQ(session->shuffle_asked, true);
    session->playback_->shuffle_active.reset();
    // Clearing shuffle_asked before each later run keeps a true left from the previous case from
    // passing the check.
    session->shuffle_asked.reset();
    (void)run("toggle_shuffle");
    EXPECT_EQ(session->shuffle_asked, true);
    // Without playback info the picker still chooses the session, which is asked to shuffle.
    session->playback_ = make_error("no info");
    session->shuffle_asked.reset();
    (void)run("toggle_shuffle");
    EXPECT_EQ(session->shuffle_asked, true);
}

TEST_F(Actions, RepeatModeWords) {
    // Only the exact lower-case words "track" and "list" select a mode; a capitalised word, other
    // common names, an empty string and no word at all fall back to RepeatMode::None.
    struct Case {
        std::optional<std::string> mode;
        RepeatMode expected;
    } cases[] = {{"track", RepeatMode::Track},    {"list", RepeatMode::List},
                 {"Track", RepeatMode::None},     {"", RepeatMode::None},
                 {"one", RepeatMode::None},       {"all", RepeatMode::None},
                 {std::nullopt, RepeatMode::None}};
    for (const auto& c : cases) {
        (void)run("set_repeat", std::nullopt, c.mode);
        EXPECT_EQ(session->repeat_asked, c.expected) << c.mode.value_or("(none)");
    }
}

TEST_F(Actions, ErrorTexts) {
    // The session is looked up before the word is checked: with a session listed "stop" is
    // unsupported, but with an empty list the same word gets the no-session text.
    EXPECT_EQ(run("stop").error(), "Unsupported media action: stop");
    service->manager->set_sessions({});
    EXPECT_EQ(run("stop").error(), "No active media session");
    EXPECT_EQ(run("next").error(), "No active media session");
    // A failed manager request is reported with a prefix chosen by its stage around the same
    // detail text, ahead of any check of the action word.
    service->failure =
        platform::ManagerRequestFailure{platform::ManagerRequestFailure::Stage::Start, "D1"};
    EXPECT_EQ(run("stop").error(), "SMTC RequestAsync error: D1");
    service->failure->stage = platform::ManagerRequestFailure::Stage::Wait;
    EXPECT_EQ(run("next").error(), "SMTC await error: D1");
}

TEST_F(Actions, CommandsAlwaysEmitAFreshSnapshot) {
    session->properties_ = platform::MediaProperties{"Song", "Band", "", nullptr};
    auto r = media::handle_next(app, ports);
    ASSERT_TRUE(r);
    auto emitted = app.emitted();
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(emitted[0].event, "media://update");
    EXPECT_NE(emitted[0].payload.find("\"title\":\"Song\""), std::string::npos);

    // A failed action still emits, here the default snapshot.
    service->manager->set_sessions({});
    EXPECT_EQ(media::handle_seek(app, ports, 5).error(), "No active media session");
    emitted = app.emitted();
    ASSERT_EQ(emitted.size(), 2u);
    EXPECT_EQ(emitted[1].payload, media::to_json(media::MediaInfo::default_info()));

    // get_media_info answers a snapshot and emits nothing.
    EXPECT_EQ(media::handle_get_media_info(ports), media::MediaInfo::default_info());
    EXPECT_EQ(app.emitted().size(), 2u);
}
