/*
 * Checks pick_media_session, which scores each listed media session and returns the best one, or
 * the manager's current session when none is listed. As the case comments add up, playing, paused
 * and stopped earn 100, 25 and 5; an audible stream of the session's app adds 180, or only 70 for
 * an active silent one; being current adds 15; ties go to the earlier session.
 * build_audio_name_lists supplies the audible and active process names.
 */
#include "media/session_picker.h"

#include <gtest/gtest.h>

#include "fakes/fake_audio_sessions.h"
#include "fakes/fake_media_sessions.h"

using namespace corvexa;
using fakes::FakeAudioSession;
using fakes::FakeAudioSessionSource;
using fakes::FakeMediaSession;
using fakes::FakeMediaSessionManager;
using platform::AudioSessionState;
using platform::PlaybackStatus;

namespace {

// Holds a fake manager and audio source; audible and active add an active stream with peak 0.5 or
// 0, so the same process can be made to earn 180 or 70 points.
struct Picker : ::testing::Test {
    FakeMediaSessionManager manager;
    FakeAudioSessionSource audio;

    std::shared_ptr<FakeMediaSession> session(std::string id, std::optional<PlaybackStatus> st) {
        return std::make_shared<FakeMediaSession>(std::move(id), st);
    }
    void audible(std::string image) {
        audio.add(std::make_shared<FakeAudioSession>(image, AudioSessionState::Active, 0.5f));
    }
    void active(std::string image) {
        audio.add(std::make_shared<FakeAudioSession>(image, AudioSessionState::Active, 0.0f));
    }
    platform::MediaSessionPtr pick() { return media::pick_media_session(manager, audio); }
};

}  // namespace

TEST_F(Picker, SoundOutweighsStatus) {
    // Playing but silent (100) loses to paused and audible (205).
    auto playing = session("vlc", PlaybackStatus::Playing);
    auto paused = session("Spotify.exe", PlaybackStatus::Paused);
    audible("spotify.exe");
    manager.set_sessions({playing, paused});
    EXPECT_EQ(pick(), paused);
}

TEST_F(Picker, ActiveStreamIsWorthLessThanPlaying) {
    // Paused with an active, silent stream (95) loses to playing without audio (100).
    auto paused = session("spotify", PlaybackStatus::Paused);
    auto playing = session("vlc", PlaybackStatus::Playing);
    active("spotify");
    manager.set_sessions({paused, playing});
    EXPECT_EQ(pick(), playing);
}

TEST_F(Picker, CurrentBonusAndItsCase) {
    // Audible with no usable status (180) loses to playing, active and current (185).
    auto no_status = session("mpv", std::nullopt);
    auto current = session("Firefox", PlaybackStatus::Playing);
    audible("mpv");
    // The stream "firefox-esr" earns the "Firefox" session its 70 points by containment, though
    // the letter case differs.
    active("firefox-esr");
    manager.set_sessions({no_status, current});
    manager.set_current(std::make_shared<FakeMediaSession>("FIREFOX"));
    // The current session's own object differs; ids compare case-insensitively.
    auto picked = pick();
    EXPECT_EQ(picked, current);
}

TEST_F(Picker, TwoAudiblePlayersCurrentWinsElseTheFirst) {
    auto a = session("mpv", PlaybackStatus::Playing);
    auto b = session("vlc", PlaybackStatus::Playing);
    audible("mpv");
    audible("vlc");
    manager.set_sessions({a, b});
    EXPECT_EQ(pick(), a);  // 280 each: the earlier wins
    manager.set_current(b);
    EXPECT_EQ(pick(), b);  // 295 against 280
}

TEST_F(Picker, NoSessionsGivesCurrentWithoutAudioWalk) {
    auto current = session("mpv", PlaybackStatus::Playing);
    manager.set_current(current);
    EXPECT_EQ(pick(), current);
    EXPECT_EQ(audio.calls, 0);
    // A failed listing is handled like an empty one.
    manager.sessions_ = corvexa::make_error("listing failed");
    EXPECT_EQ(pick(), current);
    manager.set_current(nullptr);
    EXPECT_EQ(pick(), nullptr);
}

TEST_F(Picker, OwnSystemAndExpiredSessionsNeverCount) {
    auto corvexa = session("corvexa", PlaybackStatus::Paused);
    auto other = session("vlc", PlaybackStatus::Playing);
    audible("Corvexa.EXE");
    audible("brindlecove");
    auto sys =
        audio.add(std::make_shared<FakeAudioSession>("corvexa2", AudioSessionState::Active, 0.9f));
    sys->system_sounds = true;
    audio.add(std::make_shared<FakeAudioSession>("corvexa3", AudioSessionState::Expired, 0.9f));
    manager.set_sessions({corvexa, other});
    // The plain audible "Corvexa.EXE" and "brindlecove" are left out as well, since both lists
    // come back empty below.
    EXPECT_EQ(pick(), other);
    // The system sounds and expired sessions would have made "corvexa" match by containment.
    auto lists = media::build_audio_name_lists(audio);
    EXPECT_TRUE(lists.audible.empty());
    EXPECT_TRUE(lists.active.empty());
}

TEST_F(Picker, AudioListNamesAndDuplicates) {
    audible("mpv");
    audible("MPV");
    auto unnamed = audio.add(std::make_shared<FakeAudioSession>());
    unnamed->image.reset();
    unnamed->sid = "x|C:\\Apps\\Player.exe%b";
    unnamed->state_ = AudioSessionState::Active;
    unnamed->peak_ = 0.0001f;  // exactly the threshold: not audible
    auto nameless =
        audio.add(std::make_shared<FakeAudioSession>("", AudioSessionState::Active, 0.5f));
    auto failing_meter =
        audio.add(std::make_shared<FakeAudioSession>("vlc", AudioSessionState::Active));
    failing_meter->peak_ = corvexa::make_error("meter failed");
    // Names are kept once regardless of case, in the order first seen; a stream without an image
    // is named from its session id, and an empty name is left out even when loud. A peak equal to
    // the threshold is not audible, a failing meter leaves the stream only active, and every
    // audible name is also listed as active.
    auto lists = media::build_audio_name_lists(audio);
    EXPECT_EQ(lists.audible, (std::vector<std::string>{"mpv"}));
    EXPECT_EQ(lists.active, (std::vector<std::string>{"mpv", "player", "vlc"}));
}

TEST_F(Picker, AudioFailureScoresByStatusAlone) {
    audio.failure = platform::AudioSessionsFailure{};
    auto paused = session("spotify", PlaybackStatus::Paused);
    auto stopped = session("vlc", PlaybackStatus::Stopped);
    auto unreadable = std::make_shared<FakeMediaSession>("mpv");
    unreadable->app_id_ = corvexa::make_error("id failed");
    manager.set_sessions({nullptr, stopped, unreadable, paused});
    // With the audio source failing only status counts, paused 25 beating stopped 5; neither the
    // null entry nor the session whose id fails to read is picked.
    EXPECT_EQ(pick(), paused);
}

TEST(StatusPoints, Table) {
    // Codes 4, 5 and 3 are the playing, paused and stopped statuses seen in the snapshot tests.
    EXPECT_EQ(media::status_points(4), 100);
    EXPECT_EQ(media::status_points(5), 25);
    EXPECT_EQ(media::status_points(3), 5);
    for (int other : {0, 1, 2, 6, -1}) EXPECT_EQ(media::status_points(other), 0) << other;
    EXPECT_EQ(media::status_points(std::nullopt), 0);
}
