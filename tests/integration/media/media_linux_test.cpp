// The media controller over the real Linux layer: mpv with its MPRIS script is the media
// session and the audio session at once; playerctl and pactl say what really happened.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "fakes/fake_app.h"
#include "integration/media/media_services.h"
#include "integration/media/test_player.h"
#include "media/listener_task.h"
#include "media/media_actions.h"
#include "media/media_memory.h"
#include "media/media_snapshot.h"
#include "media/name_tokens.h"
#include "media/session_picker.h"
#include "media/thumbnail.h"
#include "media/volume_commands.h"

using namespace corvexa;
using namespace std::chrono_literals;
using media_it::Child;
using media_it::eventually;
using media_it::has;
using media_it::output_of;
using media_it::RunningListener;
using media_it::status_of;

namespace {

const media::MediaPorts& ports() {
    return media_it::shared_linux_media_ports();
}

std::string dir() {
    return media_it::tmp_dir() + "/music";
}

std::vector<std::string> mpv(std::vector<std::string> files, bool paused = false) {
    std::vector<std::string> argv = {"mpv",
                                     "--no-config",
                                     "--no-video",
                                     "--ao=pulse",
                                     "--script=/usr/lib/mpv-mpris/mpris.so",
                                     "--loop-playlist=inf",
                                     "--really-quiet"};
    if (paused) argv.push_back("--pause");
    for (auto& f : files) argv.push_back(dir() + "/" + f);
    return argv;
}

double position_of(const std::string& player) {
    auto text = output_of("playerctl -p " + player + " position 2>/dev/null");
    return text.empty() ? -1 : std::atof(text.c_str());
}

// The pactl block of the sink input that belongs to `pid`.
std::string sink_input_of(pid_t pid) {
    std::string all = output_of("pactl list sink-inputs");
    std::string needle = "application.process.id = \"" + std::to_string(pid) + "\"";
    auto at = all.find(needle);
    if (at == std::string::npos) return {};
    auto start = all.rfind("Sink Input #", at);
    auto end = all.find("Sink Input #", at);
    return all.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

platform::MediaSessionPtr listed_session(const std::string& player) {
    return media_it::listed_session(ports(), player);
}

double position_ms_in(const std::string& json) {
    auto at = json.find("\"positionMs\":");
    return at == std::string::npos ? -1 : std::atof(json.c_str() + at + 13);
}

class MediaLinux : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        (void)std::system(("mkdir -p '" + dir() + "'").c_str());
        media_it::write_tone(dir() + "/a.flac", "Song One", "The Band", 440);
        media_it::write_tone(dir() + "/b.flac", "Song Two", "The Band", 660);
        media_it::write_cover_png(dir() + "/cover.png");
    }
    void SetUp() override {
        media::reset_media_memory_for_tests();
        // The last test's players leave the bus as their processes and connections end; the
        // listing hears of it a moment later. Each test starts once none is left.
        ASSERT_TRUE(eventually([] { return media::build_media_info(ports()).sourceApp.empty(); }))
            << "a player of an earlier test is still listed";
    }

    // Waits until the player has appeared on the bus and reports `status`.
    static void ready(const std::string& player, const std::string& status) {
        ASSERT_TRUE(eventually([&] { return status_of(player) == status; }, 10s))
            << player << " never " << status;
    }
};

TEST_F(MediaLinux, SnapshotOfAPlayingMpv) {
    Child player(mpv({"a.flac"}));
    ready("mpv", "Playing");
    media::MediaInfo m;
    ASSERT_TRUE(eventually([&] {
        m = media::build_media_info(ports());
        return m.title == "Song One" && m.thumbnail.has_value();
    }));
    EXPECT_EQ(m.artist, "The Band");
    EXPECT_EQ(m.sourceApp, "mpv");
    EXPECT_EQ(m.status, "playing");
    EXPECT_EQ(m.durationMs, 30000u);
    double reference = position_of("mpv") * 1000;
    EXPECT_NEAR(static_cast<double>(m.positionMs), reference, 1500);
    auto cover = media_it::read_file(dir() + "/cover.png");
    EXPECT_EQ(*m.thumbnail,
              "data:image/png;base64," +
                  media::base64_encode(std::vector<std::uint8_t>(cover.begin(), cover.end())));
    EXPECT_TRUE(m.canNext && m.canPrev && m.canPlayPause && m.canSeek);
    EXPECT_EQ(media::last_media_app_id(), "mpv");
}

TEST_F(MediaLinux, ActionsChangeWhatPlayerctlReports) {
    Child player(mpv({"a.flac", "b.flac"}));
    ready("mpv", "Playing");
    fakes::FakeApp app;

    auto paused = media::handle_play_pause(app, ports());
    ASSERT_TRUE(paused) << paused.error();
    EXPECT_TRUE(*paused);
    EXPECT_TRUE(eventually([] { return status_of("mpv") == "Paused"; }));
    ASSERT_TRUE(media::handle_play_pause(app, ports()));
    EXPECT_TRUE(eventually([] { return status_of("mpv") == "Playing"; }));

    // mpv drops a position request that lands while it is still resuming (seen on a loaded
    // machine): the request is answered true either way, so a second one is allowed.
    bool moved = false;
    int seeks = 0;
    for (; seeks < 2 && !moved; ++seeks) {
        auto seek = media::handle_seek(app, ports(), 12'000);
        ASSERT_TRUE(seek) << seek.error();
        EXPECT_TRUE(*seek);
        moved = eventually([] { return std::fabs(position_of("mpv") - 12.0) < 1.5; }, 3s);
    }
    EXPECT_TRUE(moved) << position_of("mpv");

    ASSERT_TRUE(media::handle_next(app, ports()));
    EXPECT_TRUE(
        eventually([] { return output_of("playerctl -p mpv metadata title") == "Song Two"; }));
    ASSERT_TRUE(media::handle_prev(app, ports()));
    EXPECT_TRUE(
        eventually([] { return output_of("playerctl -p mpv metadata title") == "Song One"; }));

    // Each action pushed one snapshot.
    const auto events = app.emitted();
    ASSERT_EQ(events.size(), 4u + static_cast<std::size_t>(seeks));
    for (const auto& e : events) EXPECT_EQ(e.event, "media://update");
}

TEST_F(MediaLinux, RepeatReachesMpv) {
    Child player(mpv({"a.flac", "b.flac"}));
    ready("mpv", "Playing");
    auto r = media::run_media_action(ports(), "set_repeat", std::nullopt, "track");
    ASSERT_TRUE(r) << r.error();
    EXPECT_TRUE(*r);
    EXPECT_TRUE(eventually([] { return output_of("playerctl -p mpv loop") == "Track"; }));
    ASSERT_TRUE(media::run_media_action(ports(), "set_repeat", std::nullopt, "list"));
    EXPECT_TRUE(eventually([] { return output_of("playerctl -p mpv loop") == "Playlist"; }));
    EXPECT_TRUE(eventually([] { return media::build_media_info(ports()).repeat == "list"; }));
}

// mpv's script does not report shuffle changes; our own player does.
TEST_F(MediaLinux, ShuffleToggleOnAPlayerThatHasIt) {
    media_it::TestPlayer player({.name = "corvexashuffle",
                                 .status = "Playing",
                                 .title = "Mix",
                                 .art_url = "",
                                 .can_next = true,
                                 .delay = 0ms,
                                 .has_shuffle = true});
    ASSERT_TRUE(eventually([] { return media::build_media_info(ports()).title == "Mix"; }));
    auto m = media::build_media_info(ports());
    EXPECT_TRUE(m.canShuffle && m.canRepeat);
    EXPECT_FALSE(m.shuffle);
    auto r = media::run_media_action(ports(), "toggle_shuffle", std::nullopt, std::nullopt);
    ASSERT_TRUE(r) << r.error();
    EXPECT_TRUE(*r);
    EXPECT_TRUE(player.shuffle);
    EXPECT_TRUE(media::build_media_info(ports()).shuffle);
    ASSERT_TRUE(media::run_media_action(ports(), "toggle_shuffle", std::nullopt, std::nullopt));
    EXPECT_FALSE(player.shuffle);
    ASSERT_TRUE(media::run_media_action(ports(), "set_repeat", std::nullopt, "Track"));
    EXPECT_EQ(player.loop_status(), "None");
    ASSERT_TRUE(media::run_media_action(ports(), "set_repeat", std::nullopt, "track"));
    EXPECT_EQ(player.loop_status(), "Track");
    EXPECT_EQ(media::build_media_info(ports()).repeat, "track");
}

TEST_F(MediaLinux, PlayingBeatsPausedAndThePickFollows) {
    Child paused(mpv({"b.flac"}, true));
    ready("mpv", "Paused");
    std::string second;
    Child playing(mpv({"a.flac"}));
    ASSERT_TRUE(eventually([&] { return media_it::second_mpv_playing(second); }, 10s));
    EXPECT_TRUE(eventually([&] {
        auto m = media::build_media_info(ports());
        return m.title == "Song One" && m.status == "playing" && m.sourceApp == second;
    }));
    // Swap them: the pick follows the one that plays.
    (void)output_of("playerctl -p " + second + " pause; playerctl -p mpv play");
    EXPECT_TRUE(eventually([&] {
        auto m = media::build_media_info(ports());
        return m.title == "Song Two" && m.status == "playing" && m.sourceApp == "mpv";
    }));
}

// Two players that both play and both make sound score alike: the desktop's current one, the
// last to start playing, is shown, whichever of them the bus lists first.
TEST_F(MediaLinux, BetweenTwoPlayingAlikeTheLastToStartIsShown) {
    Child first(mpv({"a.flac"}));
    ready("mpv", "Playing");
    std::string second;
    Child other(mpv({"b.flac"}));
    ASSERT_TRUE(eventually([&] { return media_it::second_mpv_playing(second); }, 10s));
    auto both_audible = [] {
        return media::build_audio_name_lists(*ports().audio).audible ==
               std::vector<std::string>{"mpv"};
    };
    ASSERT_TRUE(eventually(both_audible));
    auto shown_is = [&](const std::string& player, const std::string& title) {
        return eventually([&] {
            auto m = media::build_media_info(ports());
            return m.sourceApp == player && m.title == title && m.status == "playing";
        });
    };
    // What the bus has told the media layer of the player's status.
    auto heard_status = [&](const std::string& player) {
        auto session = listed_session(player);
        if (!session) return -1;
        auto info = session->playback_info();
        return info && info->status ? *info->status : -1;
    };
    // A player paused and started again is the last to have started. mpv answers a question
    // about its status at once but announces changes in batches, so a pause undone before its
    // batch goes out is never announced: nobody on the bus could tell that it started again.
    // So it is started again only once the pause has been heard, as a pause by hand would be.
    auto restart = [&](const std::string& player) {
        (void)output_of("playerctl -p " + player + " pause");
        ASSERT_TRUE(eventually([&] { return status_of(player) == "Paused"; }));
        ASSERT_TRUE(eventually([&] {
            return heard_status(player) == static_cast<int>(platform::PlaybackStatus::Paused);
        })) << player
            << "'s pause was never announced";
        (void)output_of("playerctl -p " + player + " play");
        ASSERT_TRUE(eventually([&] { return status_of(player) == "Playing"; }));
        ASSERT_TRUE(eventually(both_audible));
    };
    restart(second);
    EXPECT_TRUE(shown_is(second, "Song Two"));
    restart("mpv");
    EXPECT_TRUE(shown_is("mpv", "Song One"));
    restart(second);
    EXPECT_TRUE(shown_is(second, "Song Two"));
    EXPECT_EQ(status_of("mpv"), "Playing");
}

TEST_F(MediaLinux, VolumeAndMuteOfThePlayersStream) {
    Child player(mpv({"a.flac"}));
    ready("mpv", "Playing");
    ASSERT_TRUE(eventually([&] { return !sink_input_of(player.pid()).empty(); }));
    fakes::FakeApp app;

    auto set = media::handle_set_volume(app, ports(), 40);
    ASSERT_TRUE(set) << set.error();
    EXPECT_EQ(*set, (media::VolumeInfo{40, false}));
    EXPECT_NE(sink_input_of(player.pid()).find("/  40% /"), std::string::npos)
        << sink_input_of(player.pid());

    auto muted = media::handle_toggle_mute(app, ports());
    ASSERT_TRUE(muted) << muted.error();
    EXPECT_EQ(*muted, (media::VolumeInfo{40, true}));
    EXPECT_NE(sink_input_of(player.pid()).find("Mute: yes"), std::string::npos);
    EXPECT_EQ(*media::read_current_volume(ports()), (media::VolumeInfo{40, true}));

    // Changed outside: the next reading sees it.
    (void)output_of("pactl set-sink-input-mute " +
                    output_of("pactl list short sink-inputs | awk '{print $1}' | head -n1") + " 0");
    EXPECT_EQ(*media::read_current_volume(ports()), (media::VolumeInfo{40, false}));
    const auto events = app.emitted();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].payload, R"({"volume":40,"muted":false})");
    EXPECT_EQ(events[1].payload, R"({"volume":40,"muted":true})");
}

// Only the default output's streams are the device's sessions: a player that plays on another
// output is neither counted as making sound nor controlled, until its stream moves over.
TEST_F(MediaLinux, StreamsOfAnotherOutputAreNotSessions) {
    const std::string module =
        output_of("pactl load-module module-null-sink sink_name=corvexa_other");
    ASSERT_FALSE(module.empty());
    struct Unload {
        std::string module;
        ~Unload() { (void)output_of("pactl unload-module " + module); }
    } unload{module};
    auto argv = mpv({"a.flac"});
    argv.push_back("--audio-device=pulse/corvexa_other");
    Child player(argv);
    ready("mpv", "Playing");
    ASSERT_TRUE(eventually([&] { return !sink_input_of(player.pid()).empty(); }));
    const std::string other =
        output_of("pactl list short sinks | awk '$2 == \"corvexa_other\" {print $1}'");
    ASSERT_NE(sink_input_of(player.pid()).find("Sink: " + other + "\n"), std::string::npos)
        << sink_input_of(player.pid());
    const std::string index = [&] {
        std::string block = sink_input_of(player.pid());
        return block.substr(12, block.find('\n') - 12);  // "Sink Input #N"
    }();
    auto listed_pids = [] {
        std::vector<std::uint32_t> pids;
        auto listed = ports().audio->sessions();
        if (auto* list = std::get_if<std::vector<platform::AudioSessionPtr>>(&listed))
            for (auto& s : *list)
                if (s) pids.push_back(s->process_id());
        return pids;
    };
    const auto pid = static_cast<std::uint32_t>(player.pid());
    auto listed = [&] {
        auto pids = listed_pids();
        return std::find(pids.begin(), pids.end(), pid) != pids.end();
    };
    // Let it play long enough that the meter would have heard it.
    std::this_thread::sleep_for(1500ms);
    EXPECT_FALSE(listed());
    auto lists = media::build_audio_name_lists(*ports().audio);
    EXPECT_TRUE(lists.audible.empty());
    EXPECT_TRUE(lists.active.empty());
    // The volume command leaves the other output's stream alone.
    fakes::FakeApp app;
    (void)media::handle_set_volume(app, ports(), 40);
    EXPECT_EQ(sink_input_of(player.pid()).find("/  40% /"), std::string::npos)
        << sink_input_of(player.pid());

    // Moved to the default output, the same stream is a session that makes sound.
    (void)output_of("pactl move-sink-input " + index + " corvexa_null");
    EXPECT_TRUE(eventually([&] { return listed(); }));
    EXPECT_TRUE(eventually([&] {
        return media::build_audio_name_lists(*ports().audio).audible ==
               std::vector<std::string>{"mpv"};
    }));
}

TEST_F(MediaLinux, PeakShowsSoundAndItsAbsence) {
    Child player(mpv({"a.flac"}));
    ready("mpv", "Playing");
    auto peak_of_mpv = [] {
        auto listed = ports().audio->sessions();
        auto* list = std::get_if<std::vector<platform::AudioSessionPtr>>(&listed);
        if (!list) return -1.0f;
        for (auto& s : *list)
            if (s && s->image_name() == "mpv") {
                auto p = s->peak();
                return p ? *p : -1.0f;
            }
        return -1.0f;
    };
    EXPECT_TRUE(eventually([&] { return peak_of_mpv() > media::PEAK_AUDIBLE_THRESHOLD; }));
    auto lists = media::build_audio_name_lists(*ports().audio);
    EXPECT_EQ(lists.audible, (std::vector<std::string>{"mpv"}));
    (void)output_of("playerctl -p mpv pause");
    EXPECT_TRUE(
        eventually([&] { return media::build_audio_name_lists(*ports().audio).active.empty(); }));
    EXPECT_TRUE(eventually([&] { return peak_of_mpv() <= media::PEAK_AUDIBLE_THRESHOLD; }));
}

TEST_F(MediaLinux, OwnPlayerWithoutShuffleThatDeclinesToSkip) {
    media_it::TestPlayer player({.status = "Paused",
                                 .title = "Quiet",
                                 .art_url = "",
                                 .can_next = false,
                                 .delay = 0ms,
                                 .has_shuffle = false});
    fakes::FakeApp app;
    media::MediaInfo m;
    ASSERT_TRUE(eventually([&] {
        m = media::build_media_info(ports());
        return m.title == "Quiet";
    }));
    EXPECT_EQ(m.sourceApp, "corvexatest");
    EXPECT_EQ(m.artist, "One, Two");
    EXPECT_EQ(m.durationMs, 90000u);
    EXPECT_EQ(m.positionMs, 10000u);
    EXPECT_EQ(m.thumbnail, std::nullopt);
    EXPECT_FALSE(m.canNext || m.canShuffle || m.canRepeat);
    EXPECT_TRUE(m.canPrev && m.canSeek && m.canPlayPause);

    auto next = media::handle_next(app, ports());
    ASSERT_TRUE(next) << next.error();
    EXPECT_FALSE(*next);
    EXPECT_EQ(player.nexts, 0);
    EXPECT_EQ(app.emitted().size(), 1u);  // the event still comes
    auto shuffle = media::run_media_action(ports(), "toggle_shuffle", std::nullopt, std::nullopt);
    ASSERT_TRUE(shuffle);
    EXPECT_FALSE(*shuffle);
}

TEST_F(MediaLinux, CoverFromADataAddress) {
    media_it::TestPlayer player({.name = "corvexadata",
                                 .status = "Paused",
                                 .title = "Data",
                                 .art_url = "data:image/x-icon;base64,AAABAA==",
                                 .can_next = true,
                                 .delay = 0ms,
                                 .has_shuffle = false});
    EXPECT_TRUE(eventually([&] {
        return media::build_media_info(ports()).thumbnail ==
               std::optional<std::string>("data:image/x-icon;base64,AAABAA==");
    }));
}

TEST_F(MediaLinux, ASlowPlayerCannotHoldUpASnapshot) {
    media_it::TestPlayer player({.name = "corvexaslow",
                                 .status = "Playing",
                                 .title = "Slow",
                                 .art_url = "",
                                 .can_next = true,
                                 .delay = 3s,
                                 .has_shuffle = false});
    // Timed from when the player is listed: before that, nothing would even ask it.
    ASSERT_TRUE(eventually([] { return listed_session("corvexaslow") != nullptr; }));
    auto started = std::chrono::steady_clock::now();
    auto m = std::async(std::launch::async, [] { return media::build_media_info(ports()); });
    ASSERT_EQ(m.wait_for(5s), std::future_status::ready);
    auto info = m.get();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2500ms);
    EXPECT_EQ(info.title, "");  // its answers came too late to count
    auto action = media::run_media_action(ports(), "next", std::nullopt, std::nullopt);
    ASSERT_FALSE(action);
    EXPECT_NE(action.error().find("Error { code: "), std::string::npos) << action.error();
}

// mpv tells of every jump of the position (Seeked): the copy follows it with no reading.
TEST_F(MediaLinux, SeekInMpvShowsWithoutAsking) {
    Child player(mpv({"a.flac"}, true));
    ready("mpv", "Paused");
    ASSERT_TRUE(eventually([&] { return media::build_media_info(ports()).title == "Song One"; }));
    (void)output_of("playerctl -p mpv position 17");
    ASSERT_TRUE(eventually([] { return std::fabs(position_of("mpv") - 17) < 1; }));
    EXPECT_TRUE(eventually([&] {
        return std::fabs(static_cast<double>(media::build_media_info(ports()).positionMs) - 17000) <
               1000;
    }));
}

// An answer that was on its way while the player said something newer must not undo it.
TEST_F(MediaLinux, ALateAnswerDoesNotOverwriteANewerPosition) {
    media_it::TestPlayer player({.name = "corvexalate",
                                 .status = "Paused",
                                 .title = "Late",
                                 .art_url = "",
                                 .can_next = true,
                                 .delay = 0ms,
                                 .has_shuffle = false});
    ASSERT_TRUE(eventually([&] {
        auto m = media::build_media_info(ports());
        return m.title == "Late" && m.positionMs == 10000;
    }));
    // The next reading answers where the player was, after it has jumped and said so; every
    // later one answers slowly, so that it cannot mend a wrong copy before it is looked at.
    std::atomic<bool> first{true};
    player.set_on_position_read([&] {
        if (first.exchange(false)) {
            player.position = 50'000'000;
            player.emit_seeked(50'000'000);
        }
        std::this_thread::sleep_for(300ms);
    });
    // (A reading may still be under way from when the player was first shown.)
    ASSERT_TRUE(eventually([&] {
        ports().sessions->read_ahead(platform::ReadAhead::Shown);
        return !first;
    }));
    const int reads = player.position_reads;
    EXPECT_TRUE(eventually([&] { return media::build_media_info(ports()).positionMs == 50000; }));
    // The next reading is sent only once the late answer was handled.
    ASSERT_TRUE(eventually([&] {
        ports().sessions->read_ahead(platform::ReadAhead::Shown);
        return player.position_reads > reads;
    }));
    EXPECT_EQ(media::build_media_info(ports()).positionMs, 50000u);
    player.set_on_position_read(nullptr);
}

// A reading that is never answered in time is given up, and the next one is sent.
TEST_F(MediaLinux, AnUnansweredReadingIsAskedAgain) {
    media_it::TestPlayer player({.name = "corvexamute",
                                 .status = "Paused",
                                 .title = "Mute",
                                 .art_url = "",
                                 .can_next = true,
                                 .delay = 0ms,
                                 .has_shuffle = false});
    ASSERT_TRUE(eventually([&] { return media::build_media_info(ports()).title == "Mute"; }));
    std::atomic<bool> first{true};
    player.set_on_position_read([&] {
        if (first.exchange(false)) std::this_thread::sleep_for(1500ms);  // past the time-out
    });
    ASSERT_TRUE(eventually([&] {
        ports().sessions->read_ahead(platform::ReadAhead::Shown);
        return !first;
    }));
    player.position = 40'000'000;
    EXPECT_TRUE(eventually([&] {
        ports().sessions->read_ahead(platform::ReadAhead::Shown);
        return media::build_media_info(ports()).positionMs == 40000;
    }));
    player.set_on_position_read(nullptr);
}

// Our own player never says that anything changed: the shown player's properties are read
// again ahead of every refresh, so another track and a pause show within about a second.
TEST_F(MediaLinux, APlayerThatNeverSignalsIsFollowed) {
    media_it::TestPlayer player({.name = "corvexasilent",
                                 .status = "Playing",
                                 .title = "First",
                                 .art_url = "",
                                 .can_next = true,
                                 .delay = 0ms,
                                 .has_shuffle = false});
    RunningListener listener(ports());
    ASSERT_TRUE(eventually([&] {
        const auto u = listener.last_update();
        return has(u, "\"title\":\"First\"") && has(u, "\"status\":\"playing\"");
    })) << listener.last_update();

    player.change_track("Second");
    player.change_status("Paused");
    EXPECT_TRUE(eventually([&] {
        const auto u = listener.last_update();
        return has(u, "\"title\":\"Second\"") && has(u, "\"status\":\"paused\"");
    })) << listener.last_update();
    // Paused where the player says it is, not moved on from the last reading.
    const auto m = media::build_media_info(ports());
    EXPECT_EQ(m.title, "Second");
    EXPECT_EQ(m.status, "paused");
    EXPECT_EQ(m.positionMs, 10000u);
}

// A player that never signals, paused beside a paused mpv that is on show, turns to playing:
// every player's status is read ahead of each refresh, not only the shown one's, so the next
// refresh or the one after shows it (playing against paused).
TEST_F(MediaLinux, ASilentPlayerThatStartsPlayingIsShownThoughNotOnShow) {
    Child paused(mpv({"a.flac"}, true));
    ready("mpv", "Paused");
    RunningListener listener(ports());
    media_it::TestPlayer silent({.name = "corvexasilent",
                                 .status = "Paused",
                                 .title = "Quiet",
                                 .art_url = "",
                                 .can_next = true,
                                 .delay = 0ms,
                                 .has_shuffle = false});
    // Listed and read while paused; mpv, the earlier of two paused players, stays on show.
    ASSERT_TRUE(eventually([] { return listed_session("corvexasilent") != nullptr; }));
    ASSERT_TRUE(eventually([&] {
        const auto u = listener.last_update();
        return has(u, "\"sourceApp\":\"mpv\"") && has(u, "\"status\":\"paused\"");
    })) << listener.last_update();

    silent.change_status("Playing");
    std::string update;
    EXPECT_TRUE(eventually(
        [&] {
            update = listener.last_update();
            return has(update, "\"sourceApp\":\"corvexasilent\"") &&
                   has(update, "\"status\":\"playing\"");
        },
        2s))
        << update;
}

// A paused player that never signals a change of its status, named and titled `name`.
media_it::TestPlayer::Config silent_player(const char* name) {
    return media_it::named_player(name, "Paused");
}

// Waits until the listener's last update shows `player` with `status`; says which it showed
// instead when it does not.
bool shown_with_status(const RunningListener& listener, const std::string& player,
                       const std::string& status) {
    std::string update;
    const bool shown = eventually([&] {
        update = listener.last_update();
        return has(update, "\"sourceApp\":\"" + player + "\"") &&
               has(update, "\"status\":\"" + status + "\"");
    });
    EXPECT_TRUE(shown) << player << " not shown " << status << ": " << update;
    return shown;
}

// Two players that never signal score alike while both play: the one that turned to playing
// last is the current one and is shown, though the bus lists it second. Its start is found by
// the reading of every player's status, and the first one's, while it was on show, by the
// reading of the shown player, after which it has no start left to be found later.
TEST_F(MediaLinux, BetweenTwoSilentPlayersTheLastToStartPlayingIsShown) {
    media_it::TestPlayer first(silent_player("corvexafirst"));
    ASSERT_TRUE(eventually([] { return listed_session("corvexafirst") != nullptr; }));
    media_it::TestPlayer second(silent_player("corvexasecond"));
    ASSERT_TRUE(eventually([] { return listed_session("corvexasecond") != nullptr; }));
    RunningListener listener(ports());
    ASSERT_TRUE(shown_with_status(listener, "corvexafirst", "paused"));  // the earlier of two alike
    first.change_status("Playing");
    ASSERT_TRUE(shown_with_status(listener, "corvexafirst", "playing"));
    second.change_status("Playing");
    ASSERT_TRUE(shown_with_status(listener, "corvexasecond", "playing"));
    // Read as one that is not on show, the first is still playing, as it was already heard to:
    // after two more readings of its status the second is still the one shown.
    const int reads = first.status_reads;
    ASSERT_TRUE(eventually([&] { return first.status_reads >= reads + 2; }));
    EXPECT_TRUE(shown_with_status(listener, "corvexasecond", "playing"));

    // Paused and started again, the first is the last to have started.
    first.change_status("Paused");
    ASSERT_TRUE(eventually([] {
        auto s = listed_session("corvexafirst");
        if (!s) return false;
        auto info = s->playback_info();
        return info && info->status == static_cast<int>(platform::PlaybackStatus::Paused);
    }));
    first.change_status("Playing");
    EXPECT_TRUE(shown_with_status(listener, "corvexafirst", "playing"));
}

// One connection may own more than one player name. The first of two silent players, both
// playing, takes a second name and lets it go again: it never left, so what was heard of it
// holds, and its next status reads find it playing on, not entering playing; the second, the
// last to start, stays the current one and shown.
TEST_F(MediaLinux, APlayerThatLetsGoOfASecondNameIsStillTheOneHeardOf) {
    media_it::TestPlayer first(silent_player("corvexafirst"));
    ASSERT_TRUE(eventually([] { return listed_session("corvexafirst") != nullptr; }));
    media_it::TestPlayer second(silent_player("corvexasecond"));
    ASSERT_TRUE(eventually([] { return listed_session("corvexasecond") != nullptr; }));
    RunningListener listener(ports());
    first.change_status("Playing");
    ASSERT_TRUE(shown_with_status(listener, "corvexafirst", "playing"));
    second.change_status("Playing");
    ASSERT_TRUE(shown_with_status(listener, "corvexasecond", "playing"));

    // Smaller than its own, the second name is the one the first is listed by while held.
    const std::string extra = "org.mpris.MediaPlayer2.corvexaextra";
    first.take_name(extra);
    ASSERT_TRUE(eventually([] { return listed_session("corvexaextra") != nullptr; }));
    first.drop_name(extra);
    ASSERT_TRUE(eventually([] { return listed_session("corvexafirst") != nullptr; }));

    // Every player's status is read once a period: sampled until the first's was read three
    // times since its name went, each answer handled before the next read is sent.
    const int reads = first.status_reads;
    std::string taken_over;
    EXPECT_TRUE(eventually(
        [&] {
            const auto m = media::build_media_info(ports());
            const auto update = listener.last_update();
            if (taken_over.empty() && m.sourceApp != "corvexasecond")
                taken_over = "snapshot: " + m.sourceApp;
            if (taken_over.empty() && !has(update, "\"sourceApp\":\"corvexasecond\""))
                taken_over = "update: " + update;
            return first.status_reads >= reads + 3;
        },
        10s))
        << "the first's status was not read again";
    EXPECT_EQ(taken_over, "");
    EXPECT_EQ(first.status(), "Playing");
}

// An action of ours changes a player that does not say so: the snapshot that the action pushes
// reads the player afresh instead of the copy from before.
TEST_F(MediaLinux, AnActionsSnapshotReadsThePlayerAfresh) {
    media_it::TestPlayer player({.name = "corvexaquiet",
                                 .status = "Playing",
                                 .title = "Track",
                                 .art_url = "",
                                 .can_next = true,
                                 .delay = 0ms,
                                 .has_shuffle = false});
    ASSERT_TRUE(eventually([&] {
        const auto m = media::build_media_info(ports());
        return m.title == "Track" && m.status == "playing";
    }));
    fakes::FakeApp app;
    auto paused = media::handle_play_pause(app, ports());
    ASSERT_TRUE(paused) << paused.error();
    ASSERT_EQ(player.status(), "Paused");
    auto next = media::handle_next(app, ports());
    ASSERT_TRUE(next) << next.error();
    ASSERT_EQ(player.nexts, 1);

    const auto events = app.emitted();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(has(events[0].payload, "\"status\":\"paused\"")) << events[0].payload;
    EXPECT_TRUE(has(events[1].payload, "\"title\":\"Track 2\"")) << events[1].payload;
}

// A player that stops answering holds up neither the snapshot nor the listener, which goes on
// to show another player.
TEST_F(MediaLinux, AStoppedPlayerHoldsUpNothing) {
    Child other(mpv({"b.flac"}, true));
    ready("mpv", "Paused");
    Child stopped(mpv({"a.flac"}));
    std::string second;
    ASSERT_TRUE(eventually(
        [&] {
            auto m = media::build_media_info(ports());
            second = m.sourceApp;
            return m.title == "Song One" && m.status == "playing" && second != "mpv";
        },
        10s));
    RunningListener listener(ports());
    ASSERT_TRUE(eventually([&] { return has(listener.last_update(), "\"title\":\"Song One\""); }));

    ASSERT_EQ(::kill(stopped.pid(), SIGSTOP), 0);
    // Snapshots and readings ahead while it is stopped: each comes back from the copy.
    for (int i = 0; i < 5; ++i) {
        ports().sessions->read_ahead(platform::ReadAhead::Shown);
        auto m = std::async(std::launch::async, [] { return media::build_media_info(ports()); });
        ASSERT_EQ(m.wait_for(5s), std::future_status::ready);
        EXPECT_EQ(m.get().title, "Song One");
    }
    (void)output_of("playerctl -p mpv play");
    EXPECT_TRUE(eventually(
        [&] {
            auto u = listener.last_update();
            return has(u, "\"title\":\"Song Two\"") && has(u, "\"status\":\"playing\"");
        },
        10s))
        << listener.last_update();
    ::kill(stopped.pid(), SIGCONT);
}

}  // namespace

// VLC speaks MPRIS itself. What playerctl changes from outside reaches the program: the pause
// through VLC's own change signals, a jump of the position (which VLC does not signal) through
// the listener's reading of the shown player's position ahead of each refresh.
// VLC looping b.flac with its D-Bus control; as root it is made to believe it is not (it
// refuses to run as root).
std::vector<std::string> vlc_playing_b() {
    std::vector<std::string> argv = {"cvlc",   "--intf",         "dummy",  "--control",
                                     "dbus",   "--no-video",     "--aout", "pulse",
                                     "--loop", dir() + "/b.flac"};
    if (::geteuid() == 0)
        argv.insert(argv.begin(), {"env", std::string("LD_PRELOAD=") + VLC_AS_USER});
    return argv;
}

TEST_F(MediaLinux, VlcChangedFromOutsideIsFollowed) {
    Child vlc(vlc_playing_b());
    ready("vlc", "Playing");
    media::MediaInfo m;
    ASSERT_TRUE(eventually(
        [&] {
            m = media::build_media_info(ports());
            return m.title == "Song Two" && m.status == "playing";
        },
        10s))
        << m.title << " " << m.status;
    // VLC has a name of its own and one of its instance, on two connections: either is VLC.
    EXPECT_EQ(m.sourceApp.rfind("vlc", 0), 0u) << m.sourceApp;

    RunningListener listener(ports());
    (void)output_of("playerctl -p vlc pause");
    EXPECT_TRUE(eventually([&] { return media::build_media_info(ports()).status == "paused"; }));
    EXPECT_TRUE(eventually([&] { return has(listener.last_update(), "\"status\":\"paused\""); }));

    (void)output_of("playerctl -p vlc position 20");
    ASSERT_TRUE(eventually([&] { return std::abs(position_of("vlc") - 20) < 1; }));
    // Within one refresh and its reading ahead; the bound only keeps a failing run short.
    std::string update;
    EXPECT_TRUE(eventually(
        [&] {
            update = listener.last_update();
            return std::fabs(position_ms_in(update) - 20000) < 1500;
        },
        10s))
        << update;
    EXPECT_NEAR(static_cast<double>(media::build_media_info(ports()).positionMs), 20000, 1500);

    (void)output_of("playerctl -p vlc play");
    EXPECT_TRUE(eventually([&] { return media::build_media_info(ports()).status == "playing"; }));
    std::this_thread::sleep_for(1500ms);
    m = media::build_media_info(ports());
    EXPECT_NEAR(static_cast<double>(m.positionMs), position_of("vlc") * 1000, 1500);
    (void)output_of("playerctl -p vlc position 5");
    EXPECT_TRUE(eventually(
        [&] {
            update = listener.last_update();
            return std::fabs(position_ms_in(update) - position_of("vlc") * 1000) < 1500 &&
                   position_ms_in(update) < 15000;
        },
        10s))
        << update;
}

// The listener that started with nothing to show reads ahead for a player that came later,
// though that player says nothing more after it was first shown.
TEST_F(MediaLinux, VlcStartedAfterTheListenerIsFollowedToo) {
    RunningListener listener(ports());
    std::this_thread::sleep_for(1500ms);
    Child vlc(vlc_playing_b());
    ready("vlc", "Playing");
    std::string update;
    ASSERT_TRUE(eventually(
        [&] {
            update = listener.last_update();
            return has(update, "\"title\":\"Song Two\"") && has(update, "\"status\":\"playing\"");
        },
        10s))
        << update;
    std::this_thread::sleep_for(1500ms);
    (void)output_of("playerctl -p vlc position 20");
    ASSERT_TRUE(eventually([&] { return position_of("vlc") > 19; }));
    EXPECT_TRUE(eventually(
        [&] {
            update = listener.last_update();
            return std::fabs(position_ms_in(update) - position_of("vlc") * 1000) < 1500 &&
                   position_ms_in(update) > 15000;
        },
        10s))
        << update;
}
