// Finding the audio session of the shown media application: how well its names match, the
// choice kept while it fits, and the rest ranked.
#include "media/volume_target.h"

#include <gtest/gtest.h>

#include "media/name_tokens.h"
#include "media/volume_commands.h"
#include "volume_fixture.h"

using namespace corvexa;
using fakes::FakeAudioSession;
using fakes::FakeMediaSession;
using media::AudioSessionRow;
using media::testing::Volume;
using platform::AudioSessionState;
using platform::PlaybackStatus;

// Each row pairs an app id with one session's image, process and sid, plus the level the match
// should get. An empty app id gets 0 even against identical names.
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
        // Strips ".exe" only when something remains before it, so "spotify.exe" becomes "spotify"
        // while an id of just ".exe" is kept whole.
        std::string no_exe = c.app_id.size() > 4 && c.app_id.ends_with(".exe")
                                 ? c.app_id.substr(0, c.app_id.size() - 4)
                                 : c.app_id;
        EXPECT_EQ(media::match_level(c.app_id, no_exe, tokens(c.app_id), c.image, c.process, c.sid),
                  c.level)
            << c.app_id << " / " << c.image;
    }
}

// Each row holds key, name, level, active, audible and muted. The second and third arguments of
// choose_audio_session are the remembered key and the remembered name.
TEST(Ranking, AudibleFirstThenLevelActivityNameMute) {
    auto row = [](std::string key, int level, bool active, bool audible, bool muted,
                  std::string name = "p") {
        return AudioSessionRow{std::move(key), std::move(name), level, active, audible, muted};
    };
    // The audible one wins whatever the order and levels.
    std::vector<AudioSessionRow> rows = {row("a", 3, true, false, false),
                                         row("b", 1, false, true, false)};
    // The audible row at index 1 beats a level-3 active row; after the swap the index follows the
    // row, not its position.
    EXPECT_EQ(media::choose_audio_session(rows, "", ""), 1u);
    std::swap(rows[0], rows[1]);
    EXPECT_EQ(media::choose_audio_session(rows, "", ""), 0u);
    // Equal keys: the later one wins.
    rows = {row("a", 2, true, false, false), row("b", 2, true, false, false)};
    EXPECT_EQ(media::choose_audio_session(rows, "", ""), 1u);
    // The remembered name breaks a tie before mute does.
    rows = {row("a", 2, false, false, false, "mpv"), row("b", 2, false, false, true, "vlc")};
    EXPECT_EQ(media::choose_audio_session(rows, "", "mpv"), 0u);
    // Without a remembered name the same two rows give row b.
    EXPECT_EQ(media::choose_audio_session(rows, "", ""), 1u);
    // With no match anywhere only audible, active, remembered or muted-with-remembered-name rows
    // qualify.
    rows = {row("a", 0, false, false, false), row("b", 0, false, false, true, "x"),
            row("c", 0, false, false, false)};
    // Level 0 everywhere and nothing audible or active, so no row qualifies and no index comes
    // back.
    EXPECT_EQ(media::choose_audio_session(rows, "", ""), std::nullopt);
    EXPECT_EQ(media::choose_audio_session(rows, "", "x"), 1u);
    EXPECT_EQ(media::choose_audio_session(rows, "", "p"), std::nullopt)
        << "a remembered name qualifies only while muted";
    // The remembered key alone qualifies row c, although it is silent, inactive and not muted.
    EXPECT_EQ(media::choose_audio_session(rows, "c", ""), 2u);
}

// The remembered key is r in every case, and all rows are level 1 with name p, so only the three
// flags differ.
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

// Both mpv streams match by name while the vlc stream does not, so its peak of 0.9 plays no part.
// The mpv stream with a nonzero peak is taken.
TEST_F(Volume, SearchRemembersItsChoice) {
    media_app("mpv");
    auto loud = stream("mpv", "9", AudioSessionState::Active, 0.5f);
    auto quiet = stream("mpv", "7", AudioSessionState::Active);
    stream("vlc", "3", AudioSessionState::Active, 0.9f);
    EXPECT_EQ(target(), loud);
    // The chosen stream's iid becomes the remembered key, and its image becomes the remembered
    // name.
    EXPECT_EQ(media::last_volume_target_key(), "9");
    EXPECT_EQ(media::last_volume_target_name(), "mpv");
    // Both silent now: the ranking alone would take the later one, but the remembered session
    // is still active and is kept.
    loud->peak_ = 0.0f;
    EXPECT_EQ(target(), loud);
    media::reset_media_memory_for_tests();
    // With memory cleared, the tie between the two silent active mpv streams goes to the later
    // one.
    EXPECT_EQ(target(), quiet);
}

TEST_F(Volume, FallsBackToTheLastMediaApp) {
    // The id differs from the stream's image in case and in the .exe ending, and the stream is
    // inactive and silent, yet it is still found.
    media_app("Spotify.exe");
    auto s = stream("spotify", "1", AudioSessionState::Inactive);
    EXPECT_EQ(target(), s);
    EXPECT_EQ(media::last_media_app_id(), "Spotify.exe");
    service->manager->set_sessions({});
    EXPECT_EQ(target(), s);  // matched through the remembered id
}

// Every stream is active and loud, yet the search finds none. Two carry the program's own name in
// either case, one is the system sounds and one has expired.
TEST_F(Volume, SkipsOwnSystemAndExpiredSessions) {
    media_app("corvexa");
    stream("corvexa", "1", AudioSessionState::Active, 0.9f);
    stream("Corvexa.exe", "2", AudioSessionState::Active, 0.9f);
    auto sys = stream("events", "3", AudioSessionState::Active, 0.9f);
    sys->system_sounds = true;
    stream("mpv", "4", AudioSessionState::Expired, 0.9f);
    EXPECT_EQ(target(), nullptr);
}

// With an empty iid the key is the pid, a colon and the lowercased sid. An empty sid gives
// "4321:", and "MPV|Player" gives "4321:mpv|player".
TEST_F(Volume, KeyWithoutInstanceIdentifier) {
    auto s = stream("mpv", "", AudioSessionState::Active);
    s->pid = 4321;
    EXPECT_EQ(target(), s);
    EXPECT_EQ(media::last_volume_target_key(), "4321:");
    s->sid = "MPV|Player";
    EXPECT_EQ(target(), s);
    EXPECT_EQ(media::last_volume_target_key(), "4321:mpv|player");
}

// Each failure stage must produce its call's name as a prefix before the detail "D", both when
// reading the volume and when toggling mute.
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
    // A failed search emits nothing and leaves no remembered key.
    EXPECT_TRUE(app.emitted().empty());
    EXPECT_EQ(media::last_volume_target_key(), "");
}
