#include <gtest/gtest.h>

#include <cmath>

#include "fakes/fake_app.h"
#include "fakes/fake_audio_sessions.h"
#include "fakes/fake_media_sessions.h"
#include "media/media_memory.h"
#include "media/name_tokens.h"
#include "media/volume_commands.h"
#include "media/volume_target.h"

using namespace corvexa;
using fakes::FakeAudioSession;
using fakes::FakeMediaSession;
using media::AudioSessionRow;
using platform::AudioSessionState;
using platform::PlaybackStatus;

namespace {

struct Volume : ::testing::Test {
    std::shared_ptr<fakes::FakeMediaSessionService> service =
        std::make_shared<fakes::FakeMediaSessionService>();
    std::shared_ptr<fakes::FakeAudioSessionSource> audio =
        std::make_shared<fakes::FakeAudioSessionSource>();
    media::MediaPorts ports{service, audio};
    fakes::FakeApp app;

    void SetUp() override { media::reset_media_memory_for_tests(); }

    void media_app(const std::string& id) {
        service->manager->set_sessions(
            {std::make_shared<FakeMediaSession>(id, PlaybackStatus::Paused)});
    }
    std::shared_ptr<FakeAudioSession> stream(std::string image, std::string iid,
                                             AudioSessionState st, float peak = 0.0f) {
        auto s = std::make_shared<FakeAudioSession>(std::move(image), st, peak);
        s->iid = std::move(iid);
        return audio->add(s);
    }
    platform::AudioSessionPtr target() {
        auto r = media::find_volume_target(ports);
        EXPECT_TRUE(r) << (r ? "" : r.error());
        return r && *r ? (*r)->simple_volume : nullptr;
    }
};

}  // namespace

TEST(MatchLevel, Table) {
    auto tokens = [](const std::string& id) { return media::app_name_tokens(id); };
    struct Case {
        std::string app_id, image, process, sid;
        int level;
    } cases[] = {
        {"spotify.exe", "spotify.exe", "spotify", "", 3},
        {"mpv", "mpv", "mpv", "mpv|mpv media player", 3},
        {"vlc", "cvlc", "cvlc", "cvlc|vlc media player", 2},
        {"308046b0af4a39cb", "firefox.exe", "firefox", "", 1},
        {"firefox.instance_1_84", "firefox-esr", "firefox-esr", "firefox-esr|firefox", 1},
        {"chrome", "msedge", "msedge", "", 0},
        {"", "mpv", "mpv", "mpv|mpv", 0},
    };
    for (const auto& c : cases) {
        std::string no_exe = c.app_id.size() > 4 && c.app_id.ends_with(".exe")
                                 ? c.app_id.substr(0, c.app_id.size() - 4)
                                 : c.app_id;
        EXPECT_EQ(media::match_level(c.app_id, no_exe, tokens(c.app_id), c.image, c.process, c.sid),
                  c.level)
            << c.app_id << " / " << c.image;
    }
}

TEST(Ranking, AudibleFirstThenLevelActivityNameMute) {
    auto row = [](std::string key, int level, bool active, bool audible, bool muted,
                  std::string name = "p") {
        return AudioSessionRow{std::move(key), std::move(name), level, active, audible, muted};
    };
    // The audible one wins whatever the order and levels.
    std::vector<AudioSessionRow> rows = {row("a", 3, true, false, false),
                                         row("b", 1, false, true, false)};
    EXPECT_EQ(media::choose_audio_session(rows, "", ""), 1u);
    std::swap(rows[0], rows[1]);
    EXPECT_EQ(media::choose_audio_session(rows, "", ""), 0u);
    // Equal keys: the later one wins.
    rows = {row("a", 2, true, false, false), row("b", 2, true, false, false)};
    EXPECT_EQ(media::choose_audio_session(rows, "", ""), 1u);
    // The remembered name breaks a tie before mute does.
    rows = {row("a", 2, false, false, false, "mpv"), row("b", 2, false, false, true, "vlc")};
    EXPECT_EQ(media::choose_audio_session(rows, "", "mpv"), 0u);
    EXPECT_EQ(media::choose_audio_session(rows, "", ""), 1u);
    // With no match anywhere only audible, active, remembered or muted-with-remembered-name rows
    // qualify.
    rows = {row("a", 0, false, false, false), row("b", 0, false, false, true, "x"),
            row("c", 0, false, false, false)};
    EXPECT_EQ(media::choose_audio_session(rows, "", ""), std::nullopt);
    EXPECT_EQ(media::choose_audio_session(rows, "", "x"), 1u);
    EXPECT_EQ(media::choose_audio_session(rows, "c", ""), 2u);
}

TEST(Ranking, RememberedKeyStaysWhileItFits) {
    auto row = [](std::string key, bool active, bool audible, bool muted) {
        return AudioSessionRow{std::move(key), "p", 1, active, audible, muted};
    };
    // Silent, inactive, not muted while another is audible: the ranking decides.
    std::vector<AudioSessionRow> rows = {row("r", false, false, false),
                                         row("o", false, true, false)};
    EXPECT_EQ(media::choose_audio_session(rows, "r", ""), 1u);
    // No other audible candidate: the remembered one stays.
    rows = {row("r", false, false, false), row("o", true, false, false)};
    EXPECT_EQ(media::choose_audio_session(rows, "r", ""), 0u);
    // Muted: it stays although the other is audible.
    rows = {row("r", false, false, true), row("o", false, true, false)};
    EXPECT_EQ(media::choose_audio_session(rows, "r", ""), 0u);
}

TEST_F(Volume, SearchRemembersItsChoice) {
    media_app("mpv");
    auto loud = stream("mpv", "9", AudioSessionState::Active, 0.5f);
    auto quiet = stream("mpv", "7", AudioSessionState::Active);
    stream("vlc", "3", AudioSessionState::Active, 0.9f);
    EXPECT_EQ(target(), loud);
    EXPECT_EQ(media::last_volume_target_key(), "9");
    EXPECT_EQ(media::last_volume_target_name(), "mpv");
    // Both silent now: the ranking alone would take the later one, but the remembered session
    // is still active and is kept.
    loud->peak_ = 0.0f;
    EXPECT_EQ(target(), loud);
    media::reset_media_memory_for_tests();
    EXPECT_EQ(target(), quiet);
}

TEST_F(Volume, FallsBackToTheLastMediaApp) {
    media_app("Spotify.exe");
    auto s = stream("spotify", "1", AudioSessionState::Inactive);
    EXPECT_EQ(target(), s);
    EXPECT_EQ(media::last_media_app_id(), "Spotify.exe");
    service->manager->set_sessions({});
    EXPECT_EQ(target(), s);  // matched through the remembered id
}

TEST_F(Volume, SkipsOwnSystemAndExpiredSessions) {
    media_app("corvexa");
    stream("corvexa", "1", AudioSessionState::Active, 0.9f);
    stream("Corvexa.exe", "2", AudioSessionState::Active, 0.9f);
    auto sys = stream("events", "3", AudioSessionState::Active, 0.9f);
    sys->system_sounds = true;
    stream("mpv", "4", AudioSessionState::Expired, 0.9f);
    EXPECT_EQ(target(), nullptr);
}

TEST_F(Volume, KeyWithoutInstanceIdentifier) {
    auto s = stream("mpv", "", AudioSessionState::Active);
    s->pid = 4321;
    EXPECT_EQ(target(), s);
    EXPECT_EQ(media::last_volume_target_key(), "4321:");
    s->sid = "MPV|Player";
    EXPECT_EQ(target(), s);
    EXPECT_EQ(media::last_volume_target_key(), "4321:mpv|player");
}

TEST_F(Volume, SearchFailureTexts) {
    using Stage = platform::AudioSessionsFailure::Stage;
    struct Case {
        Stage stage;
        std::string phrase;
    } cases[] = {{Stage::CreateEnumerator, "CoCreateInstance MMDeviceEnumerator: "},
                 {Stage::DefaultEndpoint, "GetDefaultAudioEndpoint: "},
                 {Stage::ActivateManager, "Activate IAudioSessionManager2: "},
                 {Stage::SessionEnumerator, "GetSessionEnumerator: "},
                 {Stage::Count, "GetCount: "}};
    for (const auto& c : cases) {
        audio->failure = platform::AudioSessionsFailure{c.stage, "D"};
        EXPECT_EQ(media::read_current_volume(ports).error(), c.phrase + "D");
        EXPECT_EQ(media::handle_toggle_mute(app, ports).error(), c.phrase + "D");
    }
    EXPECT_TRUE(app.emitted().empty());
    EXPECT_EQ(media::last_volume_target_key(), "");
}

TEST(VolumePercent, RoundingAndLimits) {
    EXPECT_EQ(media::volume_percent(0.125f), 13);
    EXPECT_EQ(media::volume_percent(0.004f), 0);
    EXPECT_EQ(media::volume_percent(0.996f), 100);
    EXPECT_EQ(media::volume_percent(0.37f), 37);
    EXPECT_EQ(media::volume_percent(1.5f), 100);
    EXPECT_EQ(media::volume_percent(-0.2f), 0);
    EXPECT_EQ(media::volume_percent(std::nanf("")), 0);
}

TEST_F(Volume, NeutralAnswersWithoutASession) {
    EXPECT_EQ(*media::read_current_volume(ports), (media::VolumeInfo{100, false}));
    EXPECT_TRUE(app.emitted().empty());
    struct Case {
        std::uint8_t v;
        media::VolumeInfo info;
    } cases[] = {{0, {0, true}}, {5, {5, false}}, {200, {100, false}}};
    for (const auto& c : cases) EXPECT_EQ(*media::handle_set_volume(app, ports, c.v), c.info);
    EXPECT_EQ(*media::handle_toggle_mute(app, ports), (media::VolumeInfo{100, false}));
    auto emitted = app.emitted();
    ASSERT_EQ(emitted.size(), 4u);
    EXPECT_EQ(emitted[0].event, "media://volume");
    EXPECT_EQ(emitted[0].payload, R"({"volume":0,"muted":true})");
    EXPECT_EQ(emitted[3].payload, R"({"volume":100,"muted":false})");
}

TEST_F(Volume, SetAndMuteOnAFoundSession) {
    media_app("mpv");
    auto s = stream("mpv", "1", AudioSessionState::Active);
    s->mute = true;
    EXPECT_EQ(*media::handle_set_volume(app, ports, 37), (media::VolumeInfo{37, false}));
    EXPECT_FLOAT_EQ(s->level, 0.37f);
    EXPECT_EQ(app.emitted().back().payload, R"({"volume":37,"muted":false})");

    // Zero neither mutes nor unmutes.
    s->mute = true;
    EXPECT_EQ(*media::apply_volume(ports, 0), (media::VolumeInfo{0, true}));
    s->mute = false;
    EXPECT_EQ(*media::apply_volume(ports, 0), (media::VolumeInfo{0, false}));
    EXPECT_EQ(*media::apply_volume(ports, 150), (media::VolumeInfo{100, false}));
    EXPECT_FLOAT_EQ(s->level, 1.0f);

    EXPECT_EQ(*media::handle_toggle_mute(app, ports), (media::VolumeInfo{100, true}));
    EXPECT_EQ(*media::handle_toggle_mute(app, ports), (media::VolumeInfo{100, false}));
}

TEST_F(Volume, SessionCallFailures) {
    media_app("mpv");
    auto s = stream("mpv", "1", AudioSessionState::Active);
    s->mute = true;
    s->fail_set_volume = true;
    EXPECT_EQ(media::handle_set_volume(app, ports, 40).error(),
              "ISimpleAudioVolume::SetMasterVolume: set volume failed");
    EXPECT_TRUE(s->mute);
    EXPECT_EQ(s->set_mute_calls, 0);
    EXPECT_TRUE(app.emitted().empty());

    // A failed unmute inside set_volume is ignored; the read-back shows the truth.
    s->fail_set_volume = false;
    s->fail_set_mute = true;
    EXPECT_EQ(*media::apply_volume(ports, 40), (media::VolumeInfo{40, true}));
    EXPECT_EQ(media::apply_toggle_mute(ports).error(),
              "ISimpleAudioVolume::SetMute: set mute failed");
    s->fail_get_mute = true;
    EXPECT_EQ(media::apply_toggle_mute(ports).error(),
              "ISimpleAudioVolume::GetMute: get mute failed");
    EXPECT_EQ(media::read_current_volume(ports).error(),
              "ISimpleAudioVolume::GetMute: get mute failed");
    s->fail_get_volume = true;
    EXPECT_EQ(media::read_current_volume(ports).error(),
              "ISimpleAudioVolume::GetMasterVolume: get volume failed");
}
