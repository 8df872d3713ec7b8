/*
 * Checks how build_media_info turns the picked media session into a MediaInfo snapshot and its
 * JSON, and how timeline_ms turns a session timeline into milliseconds. Each read of the session
 * (app id, properties, playback info, cover) can fail alone and then leaves only its own fields at
 * their defaults, while no session or a failed manager request gives MediaInfo::default_info().
 * Building a snapshot also writes process-wide memory, the last media app id and a cover cache,
 * which SetUp resets. Times are ticks of 100 ns, kSecond per second.
 */
#include "media/media_snapshot.h"

#include <gtest/gtest.h>

#include "fakes/fake_audio_sessions.h"
#include "fakes/fake_media_sessions.h"
#include "media/media_memory.h"
#include "media/thumbnail.h"

using namespace corvexa;
using fakes::FakeMediaSession;
using fakes::FakePictureSource;
using media::MediaInfo;
using platform::PlaybackStatus;

namespace {

constexpr std::int64_t kSecond = 10'000'000;

std::vector<std::uint8_t> bytes_of(std::string_view s) {
    return {s.begin(), s.end()};
}

struct Snapshot : ::testing::Test {
    std::shared_ptr<fakes::FakeMediaSessionService> service =
        std::make_shared<fakes::FakeMediaSessionService>();
    std::shared_ptr<fakes::FakeAudioSessionSource> audio =
        std::make_shared<fakes::FakeAudioSessionSource>();
    media::MediaPorts ports{service, audio};

    // Without these resets the app id and cached cover left by one test would be seen by the next,
    // since both are kept between builds.
    void SetUp() override {
        media::reset_media_memory_for_tests();
        media::store_thumbnail("", std::nullopt);
    }
    std::shared_ptr<FakeMediaSession> only(std::shared_ptr<FakeMediaSession> s) {
        service->manager->set_sessions({s});
        return s;
    }
    static platform::MediaProperties props(std::string title, std::string artist, std::string album,
                                           std::shared_ptr<platform::PictureSource> pic = nullptr) {
        return {title, artist, album, std::move(pic)};
    }
};

}  // namespace

TEST_F(Snapshot, NoSessionOrNoManagerGivesTheDefault) {
    const std::string json =
        R"({"title":"","artist":"","sourceApp":"","status":"closed","positionMs":0,"durationMs":0,)"
        R"("thumbnail":null,"canNext":false,"canPrev":false,"canPlayPause":false,"canSeek":false,)"
        R"("canShuffle":false,"canRepeat":false,"shuffle":false,"repeat":"none"})";
    // The default snapshot fixes the key order and value forms: empty strings, status "closed",
    // zero times, a JSON null thumbnail, every capability false and repeat "none".
    EXPECT_EQ(media::to_json(media::build_media_info(ports)), json);
    // A manager request failing at the Wait stage is no error for a snapshot; it quietly gives the
    // default.
    service->failure =
        platform::ManagerRequestFailure{platform::ManagerRequestFailure::Stage::Wait, "gone"};
    EXPECT_EQ(media::build_media_info(ports), MediaInfo::default_info());
}

TEST_F(Snapshot, FieldsFromTheSessionInJsonOrder) {
    auto s = only(std::make_shared<FakeMediaSession>("mpv", PlaybackStatus::Paused));
    // The quotes in the title come out escaped, the non-ASCII artist is written as-is, and the
    // album has no JSON field of its own.
    s->properties_ = props("Song \"1\"", "Band, Другая", "Record",
                           std::make_shared<FakePictureSource>(bytes_of("\x89PNGxyz")));
    s->playback_->controls->pause_enabled = false;  // play alone still allows play/pause
    s->playback_->controls->repeat_enabled = std::nullopt;
    s->playback_->shuffle_active = true;
    s->playback_->repeat_mode = 2;
    // Start 5 s, end 180 s, position 60 s: both figures count from start, 60 − 5 = 55 s and 180 −
    // 5 = 175 s, giving 55000 and 175000 ms. The cover bytes begin with the PNG signature, so the
    // address says image/png and holds the Base64 of all seven bytes.
    s->timeline_ = platform::Timeline{5 * kSecond, 180 * kSecond, 60 * kSecond, std::nullopt};
    MediaInfo m = media::build_media_info(ports);
    EXPECT_EQ(
        media::to_json(m),
        R"({"title":"Song \"1\"","artist":"Band, Другая","sourceApp":"mpv","status":"paused",)"
        R"("positionMs":55000,"durationMs":175000,"thumbnail":"data:image/png;base64,iVBOR3h5eg==",)"
        R"("canNext":true,"canPrev":true,"canPlayPause":true,"canSeek":true,"canShuffle":true,)"
        R"("canRepeat":false,"shuffle":true,"repeat":"list"})");
    EXPECT_EQ(media::last_media_app_id(), "mpv");
}

TEST_F(Snapshot, StatusAndRepeatMappings) {
    auto s = only(std::make_shared<FakeMediaSession>("mpv", PlaybackStatus::Playing));
    // Statuses 3, 4 and 5 read as stopped, playing and paused, and repeat codes 1 and 2 as track
    // and list; every other or missing code gives closed or none.
    struct Case {
        std::optional<int> status;
        std::string text;
    } statuses[] = {{3, "stopped"}, {4, "playing"}, {5, "paused"}, {0, "closed"},
                    {1, "closed"},  {2, "closed"},  {9, "closed"}, {std::nullopt, "closed"}};
    for (const auto& c : statuses) {
        s->playback_->status = c.status;
        EXPECT_EQ(media::build_media_info(ports).status, c.text);
    }
    struct Repeat {
        std::optional<int> mode;
        std::string text;
    } repeats[] = {{1, "track"}, {2, "list"}, {0, "none"}, {7, "none"}, {std::nullopt, "none"}};
    for (const auto& c : repeats) {
        s->playback_->repeat_mode = c.mode;
        EXPECT_EQ(media::build_media_info(ports).repeat, c.text);
    }
}

TEST_F(Snapshot, FailedReadsLeaveDefaults) {
    auto s = only(std::make_shared<FakeMediaSession>("", PlaybackStatus::Playing));
    media::set_last_media_app_id("earlier");
    // A failed id empties only sourceApp: the status still comes from the playback info, and
    // without a controls record every capability is false.
    s->app_id_ = make_error("id failed");
    s->properties_ = make_error("no properties");
    s->playback_->controls.reset();
    MediaInfo m = media::build_media_info(ports);
    EXPECT_EQ(m.sourceApp, "");
    EXPECT_EQ(m.status, "playing");
    EXPECT_FALSE(m.canNext || m.canPrev || m.canPlayPause || m.canSeek || m.canShuffle ||
                 m.canRepeat);
    EXPECT_EQ(media::last_media_app_id(), "earlier");  // untouched by a failed or empty id
    // Without playback info the status falls back to closed.
    s->playback_ = make_error("no info");
    EXPECT_EQ(media::build_media_info(ports).status, "closed");
}

TEST_F(Snapshot, CoverIsCachedPerTrackAndSkippedWithoutTitle) {
    auto pic = std::make_shared<FakePictureSource>(bytes_of("GIF89a"));
    auto s = only(std::make_shared<FakeMediaSession>("mpv", PlaybackStatus::Paused));
    s->properties_ = props("Song", "Band", "Record", pic);
    // The cache key joins app id, title, artist and album with '|', as the lookup at the end of
    // this test shows.
    auto first = media::build_media_info(ports).thumbnail;
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, "data:image/gif;base64,R0lGODlh");
    EXPECT_EQ(media::build_media_info(ports).thumbnail, first);
    EXPECT_EQ(pic->opens, 1);  // the second snapshot came from the cache

    // An empty title: no cover, and the cache keeps its entry.
    s->properties_ = props("", "Band", "Record", pic);
    EXPECT_EQ(media::build_media_info(ports).thumbnail, std::nullopt);
    s->properties_ = props("Song", "Band", "Record", pic);
    EXPECT_EQ(media::build_media_info(ports).thumbnail, first);
    EXPECT_EQ(pic->opens, 1);

    // Another album is another key; a failed read empties the cache.
    auto broken = std::make_shared<FakePictureSource>();
    broken->fail_open = true;
    s->properties_ = props("Song", "Band", "Other", broken);
    EXPECT_EQ(media::build_media_info(ports).thumbnail, std::nullopt);
    s->properties_ = props("Song", "Band", "Record", pic);
    EXPECT_EQ(media::build_media_info(ports).thumbnail, first);
    // This second open shows the failed read also removed the Record entry; the fresh read stores
    // it again under its key.
    EXPECT_EQ(pic->opens, 2);
    EXPECT_EQ(media::cached_thumbnail("mpv|Song|Band|Record"), first);
}

TEST_F(Snapshot, OnlyAPlayingSessionsPositionMovesOn) {
    // Last updated ten minutes ago at one minute in.
    const std::int64_t updated = media::now_filetime_ticks() - 600 * kSecond;
    for (PlaybackStatus status : {PlaybackStatus::Paused, PlaybackStatus::Stopped}) {
        auto s = only(std::make_shared<FakeMediaSession>("mpv", status));
        s->timeline_ = platform::Timeline{0, 3600 * kSecond, 60 * kSecond, updated};
        EXPECT_EQ(media::build_media_info(ports).positionMs, 60'000u) << static_cast<int>(status);
    }
    auto s = only(std::make_shared<FakeMediaSession>("mpv", PlaybackStatus::Playing));
    s->timeline_ = platform::Timeline{0, 3600 * kSecond, 60 * kSecond, updated};
    // Playing adds the ten elapsed minutes, 60 s + 600 s = 660000 ms; the check is at least, as
    // the clock moves on after updated is taken.
    EXPECT_GE(media::build_media_info(ports).positionMs, 660'000u);
}

TEST(Timeline, Figures) {
    using T = platform::Timeline;
    const std::int64_t now = media::kUnixEpochTicks + 1'000'000 * kSecond;
    // Fields are start, end, position and last update in ticks. Position and duration count from
    // start; a start at or past the end is ignored, a position before start gives 0, and a zero
    // duration leaves the position uncapped, so {0, 0, 30 s} gives 30000 ms.
    struct Case {
        T t;
        bool playing;
        std::uint64_t position, duration;
    } cases[] = {
        {{5 * kSecond, 180 * kSecond, 60 * kSecond, std::nullopt}, false, 55'000, 175'000},
        {{0, 0, 30 * kSecond, std::nullopt}, false, 30'000, 0},
        {{200 * kSecond, 180 * kSecond, 60 * kSecond, std::nullopt}, false, 60'000, 180'000},
        {{180 * kSecond, 180 * kSecond, 60 * kSecond, std::nullopt}, false, 60'000, 180'000},
        {{5 * kSecond, 180 * kSecond, 2 * kSecond, std::nullopt}, false, 0, 175'000},
        {{std::nullopt, std::nullopt, std::nullopt, std::nullopt}, true, 0, 0},
        // Playing, updated 20 s ago: the position moves on.
        {{0, 600 * kSecond, 60 * kSecond, now - 20 * kSecond}, true, 80'000, 600'000},
        // Paused: no extrapolation.
        {{0, 600 * kSecond, 60 * kSecond, now - 20 * kSecond}, false, 60'000, 600'000},
        // 13 hours ago: 12 hours at most, then capped at the end.
        {{0, 50'000 * kSecond, 60 * kSecond, now - 13 * 3600 * kSecond},
         true,
         43'260'000,
         50'000'000},
        {{0, 1000 * kSecond, 60 * kSecond, now - 13 * 3600 * kSecond}, true, 1'000'000, 1'000'000},
        // A last update in the future, at the epoch, or at 0: no growth.
        {{0, 600 * kSecond, 60 * kSecond, now + 5 * kSecond}, true, 60'000, 600'000},
        {{0, 600 * kSecond, 60 * kSecond, media::kUnixEpochTicks}, true, 60'000, 600'000},
        {{0, 600 * kSecond, 60 * kSecond, 0}, true, 60'000, 600'000},
        // Saturation at the largest value instead of overflow.
        {{0, 0, INT64_MAX - 5, now - 20 * kSecond},
         true,
         static_cast<std::uint64_t>(INT64_MAX / 10'000),
         0},
        {{0, 0, INT64_MIN, std::nullopt}, false, 0, 0},
    };
    // Worked cases: 20 s since the update while playing gives 60 + 20 = 80 s; 13 hours count as
    // 12, so 60000 + 43200000 = 43260000 ms, inside the 50000000 ms duration, while a 1000 s track
    // stops at 1000000. INT64_MAX − 5 plus 20 s saturates at INT64_MAX ticks, shown as INT64_MAX /
    // 10000 ms.
    int i = 0;
    for (const auto& c : cases) {
        auto ms = media::timeline_ms(c.t, c.playing, now);
        EXPECT_EQ(ms.positionMs, c.position) << "case " << i;
        EXPECT_EQ(ms.durationMs, c.duration) << "case " << i;
        ++i;
    }
}

TEST(Clock, FiletimeScale) {
    auto now = media::now_filetime_ticks();
    // The clock must count 100 ns ticks from the same origin as kUnixEpochTicks; one counting
    // seconds, or counting from the Unix epoch, would fall far below this bound.
    EXPECT_GT(now, media::kUnixEpochTicks + 1'600'000'000LL * kSecond);
}
