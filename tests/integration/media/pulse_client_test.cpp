// The sound-server client against servers that misbehave: one that accepts and never answers,
// a real PulseAudio stopped in the middle and continued, and one killed and started again.
// Several threads call at once, as the listener, the volume search and the volume commands
// do; every call must come back with an answer, and the client works again once the server
// does.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <cmath>
#include <future>
#include <thread>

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
