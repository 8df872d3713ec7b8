// The sound-server client against servers that misbehave: one that accepts and never answers,
// a real PulseAudio stopped in the middle and continued, and one killed and started again.
// Several threads call at once, as the listener, the volume search and the volume commands
// do; every call must come back with an answer, and the client works again once the server
// does.
#include <gtest/gtest.h>
#include <pulse/simple.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <future>
#include <optional>
#include <thread>
#include <utility>

#include "fakes/fake_app.h"
#include "integration/media/media_services.h"
#include "media/media_ports.h"
#include "media/volume_commands.h"

using namespace corvexa;
using namespace std::chrono_literals;
using media_it::Child;
using media_it::eventually;
using media_it::output_of;

namespace {

const media::MediaPorts& ports() {
    return media_it::shared_linux_media_ports();
}

std::string dir() {
    return media_it::tmp_dir();
}

// Runs `calls` on `threads` threads at once; false when any of them did not come back within
// a limit far above the client's own time limits (a hang, not a slow answer).
bool all_answer(int threads, const std::function<void()>& calls) {
    std::vector<std::future<void>> running;
    for (int i = 0; i < threads; ++i) running.push_back(std::async(std::launch::async, calls));
    bool answered = true;
    for (auto& f : running) answered = f.wait_for(30s) == std::future_status::ready && answered;
    if (!answered) std::abort();  // a hung thread cannot be joined; end the test run loudly
    return answered;
}

bool is_failure(const platform::AudioSessionList& l) {
    return std::holds_alternative<platform::AudioSessionsFailure>(l);
}

std::size_t session_count(const platform::AudioSessionList& l) {
    auto* s = std::get_if<std::vector<platform::AudioSessionPtr>>(&l);
    return s ? s->size() : 0;
}

// A PulseAudio server of the test's own with a null sink, on a socket of the test's own.
class Server {
  public:
    Server() {
        std::string base = dir() + "/pulse-own";
        (void)std::system(("mkdir -p '" + base + "' && chmod 700 '" + base + "'").c_str());
        media_it::output_of("echo 'autospawn = no' > '" + base + "/client.conf'");
        setenv("PULSE_RUNTIME_PATH", base.c_str(), 1);
        setenv("PULSE_STATE_PATH", base.c_str(), 1);
        setenv("PULSE_CONFIG_PATH", base.c_str(), 1);
        setenv("PULSE_CLIENTCONFIG", (base + "/client.conf").c_str(), 1);
        socket_ = base + "/native";
    }
    void start() {
        setenv("PULSE_SERVER", ("unix:" + socket_).c_str(), 1);
        child_ = std::make_unique<Child>(std::vector<std::string>{
            "pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "-n",
            "--use-pid-file=no", "--system=false", "--disable-shm=true",
            "--load=module-null-sink sink_name=corvexa_null",
            "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket_});
        ASSERT_TRUE(eventually([] { return !output_of("pactl info 2>/dev/null").empty(); }, 20s));
        (void)output_of("pactl set-default-sink corvexa_null");
    }
    void signal(int sig) { ::kill(child_->pid(), sig); }
    void kill() {
        signal(SIGKILL);
        child_->stop();
        child_.reset();
    }
    ~Server() {
        if (child_) signal(SIGCONT);
    }

  private:
    std::string socket_;
    std::unique_ptr<Child> child_;
};

// A stream that plays silence on the default sink until it is stopped.
std::unique_ptr<Child> stream() {
    auto c = std::make_unique<Child>(
        std::vector<std::string>{"pacat", "--playback", "--raw", "/dev/zero"});
    EXPECT_TRUE(eventually([] { return session_count(ports().audio->sessions()) == 1; }, 10s));
    return c;
}

int stream_volume_percent() {
    auto text = output_of("pactl list sink-inputs | grep -m1 -o '[0-9]*%' | tr -d %");
    return text.empty() ? -1 : std::atoi(text.c_str());
}

// The sound server's sessions, of which the first to have its volume or its mute changed runs
// `after_change` (given the sound server's own session) once the change has landed, before
// anything is read back: the moment a stream can go.
class SessionsWithAPause final : public platform::AudioSessionSource {
  public:
    using AfterChange = std::function<void(const platform::AudioSessionPtr&)>;
    explicit SessionsWithAPause(AfterChange after_change)
        : after_change_(std::move(after_change)) {}
    platform::AudioSessionList sessions() override { return paused(ports().audio->sessions()); }
    platform::AudioSessionList heard_sessions() override {
        return paused(ports().audio->heard_sessions());
    }

  private:
    class Session final : public platform::AudioSession {
      public:
        Session(platform::AudioSessionPtr real, AfterChange& after)
            : real_(std::move(real)), after_(after) {}
        Result<platform::AudioSessionState> state() override { return real_->state(); }
        bool is_system_sounds() override { return real_->is_system_sounds(); }
        std::uint32_t process_id() override { return real_->process_id(); }
        std::optional<std::string> image_name() override { return real_->image_name(); }
        std::string session_identifier() override { return real_->session_identifier(); }
        std::string instance_identifier() override { return real_->instance_identifier(); }
        Result<float> peak() override { return real_->peak(); }
        Result<float> master_volume() override { return real_->master_volume(); }
        Result<void> set_master_volume(float level) override {
            return paused(real_->set_master_volume(level));
        }
        Result<bool> muted() override { return real_->muted(); }
        Result<void> set_muted(bool muted) override { return paused(real_->set_muted(muted)); }

      private:
        Result<void> paused(Result<void> changed) {
            if (changed && after_) std::exchange(after_, nullptr)(real_);
            return changed;
        }
        platform::AudioSessionPtr real_;
        AfterChange& after_;
    };

    platform::AudioSessionList paused(platform::AudioSessionList listed) {
        auto* found = std::get_if<std::vector<platform::AudioSessionPtr>>(&listed);
        if (!found) return listed;
        std::vector<platform::AudioSessionPtr> out;
        for (auto& s : *found)
            out.push_back(s ? std::make_shared<Session>(s, after_change_) : nullptr);
        return out;
    }
    AfterChange after_change_;
};

// The sound server's sessions, which run `after_listing` once, when they have been listed: the
// moment a stream can go before a command's change reaches it.
class SessionsThen final : public platform::AudioSessionSource {
  public:
    explicit SessionsThen(std::function<void()> after_listing)
        : after_listing_(std::move(after_listing)) {}
    platform::AudioSessionList sessions() override {
        auto listed = ports().audio->sessions();
        if (after_listing_) std::exchange(after_listing_, nullptr)();
        return listed;
    }

  private:
    std::function<void()> after_listing_;
};

int sink_input_count() {
    auto text = output_of("pactl list short sink-inputs | wc -l");
    return text.empty() ? -1 : std::atoi(text.c_str());
}

// Whether the first stream the server lists is muted; none when there is no stream.
std::optional<bool> stream_muted() {
    auto text = output_of("pactl list sink-inputs | grep -m1 -o 'Mute: [a-z]*'");
    if (text.rfind("Mute: yes", 0) == 0) return true;
    if (text.rfind("Mute: no", 0) == 0) return false;
    return std::nullopt;
}

using Streams = std::vector<std::unique_ptr<pa_simple, void (*)(pa_simple*)>>;

// Two streams of this process, which plays nothing on them and ends them itself: one session,
// whose first stream in the server's order is the first of these. Listed once both are known.
Streams two_streams() {
    const pa_sample_spec spec{PA_SAMPLE_S16LE, 44100, 2};
    Streams streams;
    for (const char* name : {"one", "two"})
        streams.emplace_back(pa_simple_new(nullptr, "corvexa-test", PA_STREAM_PLAYBACK, nullptr,
                                           name, &spec, nullptr, nullptr, nullptr),
                             &pa_simple_free);
    EXPECT_TRUE(streams[0] && streams[1]);
    EXPECT_TRUE(eventually([] { return sink_input_count() == 2; }, 10s));
    EXPECT_TRUE(eventually([] { return session_count(ports().audio->sessions()) == 1; }));
    return streams;
}

platform::AudioSessionPtr the_one_session() {
    auto listed = ports().audio->sessions();
    auto* found = std::get_if<std::vector<platform::AudioSessionPtr>>(&listed);
    return found && found->size() == 1 ? (*found)[0] : nullptr;
}

using Command =
    std::function<Result<media::VolumeInfo>(shell::AppHandle&, const media::MediaPorts&)>;

const std::string kNoSuchEntity = R"(Error { code: 5, message: "No such entity" })";

}  // namespace

TEST(PulseFaults, ASocketThatNeverAnswersFailsEveryCallerWithThePhrase) {
    std::string path = dir() + "/hung.sock";
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    ::unlink(path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 64), 0);
    std::atomic<bool> stop{false};
    std::vector<int> accepted;
    std::thread acceptor([&] {
        while (!stop) {
            int c = ::accept(fd, nullptr, nullptr);
            if (c >= 0) accepted.push_back(c);  // held open, never answered
        }
    });
    setenv("PULSE_SERVER", ("unix:" + path).c_str(), 1);

    std::atomic<int> failures{0}, calls{0};
    all_answer(4, [&] {
        for (int i = 0; i < 3; ++i) {
            ++calls;
            auto listed = ports().audio->sessions();
            if (auto* f = std::get_if<platform::AudioSessionsFailure>(&listed);
                f && f->stage == platform::AudioSessionsFailure::Stage::CreateEnumerator)
                ++failures;
        }
    });
    EXPECT_EQ(failures, calls);
    auto volume = media::read_current_volume(ports());
    ASSERT_FALSE(volume);
    EXPECT_EQ(volume.error().rfind("CoCreateInstance MMDeviceEnumerator: Error { code: ", 0), 0u)
        << volume.error();

    stop = true;
    ::shutdown(fd, SHUT_RDWR);
    // Wake the acceptor with one last connection.
    int poke = ::socket(AF_UNIX, SOCK_STREAM, 0);
    (void)::connect(poke, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    acceptor.join();
    ::close(poke);
    for (int c : accepted) ::close(c);
    ::close(fd);
}

TEST(PulseFaults, AServerStoppedMidCallAnswersEveryCallerAndWorksWhenContinued) {
    Server server;
    server.start();
    auto player = stream();

    server.signal(SIGSTOP);
    all_answer(4, [&] {
        for (int i = 0; i < 3; ++i) {
            auto listed = ports().audio->sessions();
            if (auto* s = std::get_if<std::vector<platform::AudioSessionPtr>>(&listed))
                for (auto& session : *s) {
                    (void)session->set_master_volume(0.4f);
                    (void)session->muted();
                }
        }
    });
    server.signal(SIGCONT);

    EXPECT_TRUE(eventually([] { return session_count(ports().audio->sessions()) == 1; }, 10s));
    auto listed = ports().audio->sessions();
    ASSERT_EQ(session_count(listed), 1u);
    auto session = std::get<std::vector<platform::AudioSessionPtr>>(listed)[0];
    ASSERT_TRUE(session->set_master_volume(0.25f));
    EXPECT_EQ(stream_volume_percent(), 25);
    auto level = session->master_volume();
    ASSERT_TRUE(level);
    EXPECT_NEAR(*level, 0.25f, 0.01f);
}

TEST(PulseFaults, AStoppedServerHoldsUpNoReadOfTheStreamsAsHeard) {
    Server server;
    server.start();
    auto player = stream();
    // A change from outside reaches the copy through its event alone.
    (void)output_of(
        "pactl set-sink-input-volume "
        "$(pactl list short sink-inputs | awk '{print $1}' | head -n1) 30%");
    auto heard_level = [] {
        auto heard = ports().audio->heard_sessions();
        auto* s = std::get_if<std::vector<platform::AudioSessionPtr>>(&heard);
        if (!s || s->size() != 1) return -1.0f;
        auto level = (*s)[0]->master_volume();
        return level ? *level : -1.0f;
    };
    EXPECT_TRUE(eventually([&] { return std::abs(heard_level() - 0.30f) < 0.01f; }, 10s));

    // Asking would wait for the stopped server and fail; the copy answers at once.
    server.signal(SIGSTOP);
    EXPECT_NEAR(heard_level(), 0.30f, 0.01f);
    server.signal(SIGCONT);
}

TEST(PulseFaults, AServerKilledAndStartedAgainIsFoundAgain) {
    Server server;
    server.start();
    auto player = stream();

    server.kill();
    player.reset();
    all_answer(4, [&] {
        for (int i = 0; i < 3; ++i) (void)ports().audio->sessions();
    });
    EXPECT_TRUE(is_failure(ports().audio->sessions()));

    server.start();
    player = stream();
    auto listed = ports().audio->sessions();
    ASSERT_EQ(session_count(listed), 1u);
    ASSERT_TRUE(
        std::get<std::vector<platform::AudioSessionPtr>>(listed)[0]->set_master_volume(0.6f));
    EXPECT_EQ(stream_volume_percent(), 60);
}

// The stream goes once the change has landed and before it is read back: the answer is the
// read-back's failure, as a change to a stream already gone is, and nothing is told. The
// session answers the same for its volume and its mute from then on.
TEST(PulseFaults, AStreamGoneBeforeTheReadBackFailsTheCommandAndTellsNothing) {
    Server server;
    server.start();
    struct Case {
        const char* name;
        Command command;
    } cases[] = {
        {"set_volume",
         [](shell::AppHandle& app, const media::MediaPorts& p) {
             return media::handle_set_volume(app, p, 35);
         }},
        {"toggle_mute",
         [](shell::AppHandle& app, const media::MediaPorts& p) {
             return media::handle_toggle_mute(app, p);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto player = stream();
        ASSERT_EQ(sink_input_count(), 1);
        bool gone = false;
        platform::AudioSessionPtr changed;
        auto source = std::make_shared<SessionsWithAPause>([&](const auto& session) {
            changed = session;
            player->stop();
            gone = eventually([] { return sink_input_count() == 0; }, 10s);
        });
        const media::MediaPorts paused_ports{ports().sessions, source};
        fakes::FakeApp app;

        auto answer = c.command(app, paused_ports);
        ASSERT_TRUE(gone) << "the stream was not gone before the read-back";
        ASSERT_FALSE(answer) << media::to_json(*answer);
        EXPECT_EQ(answer.error(), "ISimpleAudioVolume::GetMasterVolume: " + kNoSuchEntity);
        EXPECT_TRUE(app.emitted().empty());

        auto level = changed->master_volume();
        ASSERT_FALSE(level) << *level;
        EXPECT_EQ(level.error(), kNoSuchEntity);
        auto muted = changed->muted();
        ASSERT_FALSE(muted) << *muted;
        EXPECT_EQ(muted.error(), kNoSuchEntity);
    }
}

// A session groups one process's streams: one that went since the change is left out of the
// read-back, which answers from those still there, and the next change reaches them; with
// none left the read-back fails.
TEST(PulseFaults, AReadBackAnswersFromTheStreamsOfTheSessionStillThere) {
    Server server;
    server.start();
    struct Case {
        const char* name;
        int ended;  // of the process's two streams, after the change
    } cases[] = {{"one of two ends", 1}, {"both end", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto streams = two_streams();
        auto session = the_one_session();
        ASSERT_TRUE(session);
        ASSERT_TRUE(session->set_master_volume(0.35f));

        for (int i = 0; i < c.ended; ++i) streams[i].reset();
        ASSERT_TRUE(eventually([&] { return sink_input_count() == 2 - c.ended; }, 10s));

        auto level = session->master_volume();
        auto muted = session->muted();
        if (c.ended == 2) {
            ASSERT_FALSE(level) << *level;
            EXPECT_EQ(level.error(), kNoSuchEntity);
            ASSERT_FALSE(muted) << *muted;
            EXPECT_EQ(muted.error(), kNoSuchEntity);
            continue;
        }
        ASSERT_TRUE(level) << level.error();
        EXPECT_NEAR(*level, 0.35f, 0.01f);
        ASSERT_TRUE(muted) << muted.error();
        EXPECT_FALSE(*muted);
        ASSERT_TRUE(session->set_master_volume(0.6f));
        EXPECT_EQ(stream_volume_percent(), 60);
        level = session->master_volume();
        ASSERT_TRUE(level) << level.error();
        EXPECT_NEAR(*level, 0.6f, 0.01f);
    }
}

// A session's first stream went after the command listed the sessions and before its change: the
// change passes it over and reaches the stream still there.
TEST(PulseFaults, AStreamGoneBeforeTheChangeLeavesTheChangeToTheStreamsStillThere) {
    Server server;
    server.start();
    struct Case {
        const char* name;
        Command command;
        media::VolumeInfo answer;  // and the stream still there, as the server has it
    } cases[] = {
        {"set_volume",
         [](shell::AppHandle& app, const media::MediaPorts& p) {
             return media::handle_set_volume(app, p, 35);
         },
         {35, false}},
        {"toggle_mute",
         [](shell::AppHandle& app, const media::MediaPorts& p) {
             return media::handle_toggle_mute(app, p);
         },
         {100, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto streams = two_streams();
        bool gone = false;
        auto source = std::make_shared<SessionsThen>([&] {
            streams[0].reset();
            gone = eventually([] { return sink_input_count() == 1; }, 10s);
        });
        const media::MediaPorts ending_ports{ports().sessions, source};
        fakes::FakeApp app;

        auto answer = c.command(app, ending_ports);
        ASSERT_TRUE(gone) << "the first stream was not gone before the change";
        EXPECT_TRUE(answer) << answer.error();
        if (!answer) continue;
        EXPECT_EQ(media::to_json(*answer), media::to_json(c.answer));
        EXPECT_EQ(stream_volume_percent(), static_cast<int>(c.answer.volume));
        EXPECT_EQ(stream_muted(), c.answer.muted);
    }
}

// A session's first stream goes once the volume has landed, before the command unmutes: the
// unmute still reaches the stream left, so raising the volume makes it heard.
TEST(PulseFaults, AStreamGoneBeforeTheUnmuteLeavesTheStreamStillThereUnmuted) {
    Server server;
    server.start();
    auto streams = two_streams();
    auto session = the_one_session();
    ASSERT_TRUE(session);
    ASSERT_TRUE(session->set_muted(true));
    ASSERT_EQ(output_of("pactl list sink-inputs | grep -c 'Mute: yes'"), "2");

    bool gone = false;
    auto source = std::make_shared<SessionsWithAPause>([&](const auto&) {
        streams[0].reset();
        gone = eventually([] { return sink_input_count() == 1; }, 10s);
    });
    const media::MediaPorts ending_ports{ports().sessions, source};
    fakes::FakeApp app;

    auto answer = media::handle_set_volume(app, ending_ports, 50);
    ASSERT_TRUE(gone) << "the first stream was not gone before the unmute";
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(media::to_json(*answer), media::to_json({50, false}));
    EXPECT_EQ(stream_volume_percent(), 50);
    EXPECT_EQ(stream_muted(), false);
}
