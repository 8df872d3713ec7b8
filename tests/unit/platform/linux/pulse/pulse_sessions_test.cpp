// The sound server's streams as sessions, over calls of the test's own: a process's streams are
// one session (its event sounds another), the state after a change is read back from the streams
// still there, and a change passes over a stream that went, failing only when none is left or
// when the server refuses it for another reason.
#include "platform/linux/pulse/pulse_sessions.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/pulse/pulse_client.h"

namespace corvexa::platform::pulse {
namespace {

const std::string kNoSuchEntity = detail(PA_ERR_NOENTITY);

pa_volume_t level(double fraction) {
    return static_cast<pa_volume_t>(fraction * PA_VOLUME_NORM);
}

pa_cvolume stereo(double left, double right) {
    pa_cvolume cv;
    pa_cvolume_init(&cv);
    cv.channels = 2;
    cv.values[0] = level(left);
    cv.values[1] = level(right);
    return cv;
}

// The streams as the server keeps them. A write lands on the stream's row; a stream that is
// gone is no entity to the server (the writes fail, the read finds nothing); a stream may
// refuse writes, and the reads may fail, with an error of their own.
class ServerCalls final : public StreamCalls {
  public:
    struct Stream {
        InputRow row;
        bool gone = false;
        int refuses_with = PA_OK;
    };

    // A stream of process `pid` whose executable is `binary`, at half volume and unmuted.
    InputRow& add(std::uint32_t index, std::uint32_t pid, std::string binary, std::string role = "",
                  bool corked = false) {
        InputRow r;
        r.index = index;
        r.pid = pid;
        r.binary = std::move(binary);
        r.app_name = r.binary;
        r.role = std::move(role);
        r.corked = corked;
        r.volume = stereo(0.5, 0.5);
        return (streams[index] = Stream{r}).row;
    }

    InputList default_sink_inputs(bool) override {
        std::vector<InputRow> out;
        for (const auto& [index, s] : streams)
            if (!s.gone) out.push_back(s.row);
        return out;
    }
    Result<std::optional<InputRow>> read_input(std::uint32_t index) override {
        if (read_fails_with != PA_OK) return make_error(detail(read_fails_with));
        const Stream& s = streams.at(index);
        if (s.gone) return std::optional<InputRow>{};
        return std::optional<InputRow>{s.row};
    }
    Result<void> set_volume(std::uint32_t index, const pa_cvolume& volume) override {
        return write(index, [&](InputRow& r) { r.volume = volume; });
    }
    Result<void> set_mute(std::uint32_t index, bool mute) override {
        return write(index, [&](InputRow& r) { r.mute = mute; });
    }
    std::shared_ptr<const PeakMeter> meter(std::uint32_t) override { return nullptr; }

    std::map<std::uint32_t, Stream> streams;
    int read_fails_with = PA_OK;

  private:
    template <class Change>
    Result<void> write(std::uint32_t index, Change change) {
        Stream& s = streams.at(index);
        if (s.gone) return make_error(kNoSuchEntity);
        if (s.refuses_with != PA_OK) return make_error(detail(s.refuses_with));
        change(s.row);
        return {};
    }
};

std::vector<AudioSessionPtr> listed(AudioSessionSource& source) {
    auto l = source.sessions();
    auto* found = std::get_if<std::vector<AudioSessionPtr>>(&l);
    EXPECT_TRUE(found);
    return found ? *found : std::vector<AudioSessionPtr>{};
}

// One process's two streams, 3 and 8, listed as its one session.
struct TwoStreams {
    TwoStreams() {
        server.add(3, 40, "player");
        server.add(8, 40, "player");
        auto sessions = listed(*source);
        EXPECT_EQ(sessions.size(), 1u);
        if (!sessions.empty()) session = sessions[0];
    }
    ServerCalls server;
    std::shared_ptr<AudioSessionSource> source = make_pulse_session_source(server);
    AudioSessionPtr session;
};

TEST(PulseSessions, AProcessStreamsAreOneSessionAndItsEventSoundsAnother) {
    ServerCalls server;
    server.add(7, 10, "player", "music");
    server.add(3, 10, "player", "", true);
    server.add(5, 10, "player", "event", true);
    server.add(4, 11, "player", "", true);
    server.add(6, 10, "recorder");
    auto source = make_pulse_session_source(server);

    struct Expected {
        std::string instance;  // the session's first stream
        std::uint32_t pid;
        std::string image;
        bool system_sounds;
        AudioSessionState state;
    } expected[] = {
        // Streams 3 and 7: sounding while either is.
        {"3", 10, "player", false, AudioSessionState::Active},
        {"4", 11, "player", false, AudioSessionState::Inactive},
        {"5", 10, "player", true, AudioSessionState::Inactive},
        {"6", 10, "recorder", false, AudioSessionState::Active},
    };
    auto sessions = listed(*source);
    ASSERT_EQ(sessions.size(), std::size(expected));
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        SCOPED_TRACE(expected[i].instance);
        auto& s = *sessions[i];
        EXPECT_EQ(s.instance_identifier(), expected[i].instance);
        EXPECT_EQ(s.process_id(), expected[i].pid);
        EXPECT_EQ(s.image_name(), expected[i].image);
        EXPECT_EQ(s.is_system_sounds(), expected[i].system_sounds);
        auto state = s.state();
        ASSERT_TRUE(state) << state.error();
        EXPECT_EQ(*state, expected[i].state);
    }
}

// After the change another program sets stream 3 to 20 % unmuted and stream 8 to 70 % muted.
TEST(PulseSessions, AfterAChangeTheStateIsReadBackFromTheStreamsStillThere) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> gone;
        int read_fails_with;
        std::optional<float> volume;  // none: the read-back fails with `error`
        bool muted;
        std::string error;
    } cases[] = {
        {"both there", {}, PA_OK, 0.7f, false, ""},
        {"the first gone", {3}, PA_OK, 0.7f, true, ""},
        {"the second gone", {8}, PA_OK, 0.2f, false, ""},
        {"both gone", {3, 8}, PA_OK, std::nullopt, false, kNoSuchEntity},
        {"the server does not answer",
         {},
         PA_ERR_TIMEOUT,
         std::nullopt,
         false,
         detail(PA_ERR_TIMEOUT)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TwoStreams f;
        ASSERT_TRUE(f.session);
        ASSERT_TRUE(f.session->set_muted(true));
        f.server.streams[3].row.volume = stereo(0.2, 0.2);
        f.server.streams[3].row.mute = false;
        f.server.streams[8].row.volume = stereo(0.7, 0.7);
        for (auto index : c.gone) f.server.streams[index].gone = true;
        f.server.read_fails_with = c.read_fails_with;

        // Asked twice: a session whose streams all went goes on failing.
        for (int ask = 0; ask < 2; ++ask) {
            auto volume = f.session->master_volume();
            auto muted = f.session->muted();
            if (!c.volume) {
                ASSERT_FALSE(volume) << *volume;
                EXPECT_EQ(volume.error(), c.error);
                ASSERT_FALSE(muted) << *muted;
                EXPECT_EQ(muted.error(), c.error);
                continue;
            }
            ASSERT_TRUE(volume) << volume.error();
            EXPECT_NEAR(*volume, *c.volume, 0.001f);
            ASSERT_TRUE(muted) << muted.error();
            EXPECT_EQ(*muted, c.muted);
        }
    }
}

// What became of each of the session's two streams between its listing and a change.
enum class Fate { Here, Gone, Refuses };

TEST(PulseSessions, AChangeReachesEveryStreamLeftAndFailsWhenNoneIsLeftOrOneRefuses) {
    struct Change {
        const char* name;
        std::function<Result<void>(AudioSession&)> make;
        std::function<bool(const InputRow&)> landed;
    } changes[] = {
        {"volume 40 %", [](AudioSession& s) { return s.set_master_volume(0.4f); },
         [](const InputRow& r) { return pa_cvolume_max(&r.volume) == level(0.4); }},
        {"mute", [](AudioSession& s) { return s.set_muted(true); },
         [](const InputRow& r) { return r.mute; }},
    };
    const std::string refused = detail(PA_ERR_ACCESS);
    struct Case {
        const char* name;
        Fate first, second;
        std::string error;  // empty: the change succeeds
    } cases[] = {
        {"both there", Fate::Here, Fate::Here, ""},
        {"the first gone", Fate::Gone, Fate::Here, ""},
        {"the second gone", Fate::Here, Fate::Gone, ""},
        {"both gone", Fate::Gone, Fate::Gone, kNoSuchEntity},
        {"the first refuses", Fate::Refuses, Fate::Here, refused},
        {"the first gone, the second refuses", Fate::Gone, Fate::Refuses, refused},
        {"the first refuses, the second gone", Fate::Refuses, Fate::Gone, refused},
    };
    for (const auto& change : changes)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(change.name) + ", " + c.name);
            TwoStreams f;
            ASSERT_TRUE(f.session);
            for (auto [index, fate] : {std::pair{3u, c.first}, std::pair{8u, c.second}}) {
                f.server.streams[index].gone = fate == Fate::Gone;
                f.server.streams[index].refuses_with =
                    fate == Fate::Refuses ? PA_ERR_ACCESS : PA_OK;
            }

            auto made = change.make(*f.session);
            if (!c.error.empty()) {
                ASSERT_FALSE(made);
                EXPECT_EQ(made.error(), c.error);
                continue;
            }
            EXPECT_TRUE(made) << made.error();
            for (const auto& [index, s] : f.server.streams)
                if (!s.gone) {
                    EXPECT_TRUE(change.landed(s.row)) << "stream " << index;
                }
        }
}

}  // namespace
}  // namespace corvexa::platform::pulse
