#pragma once
// Helpers of the media integration tests: child processes stopped by their ids, command
// output, generated tagged sound files with a side-car cover, the sessions listed, and polling.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "fakes/fake_app.h"
#include "media/listener_task.h"
#include "media/media_ports.h"
#include "platform/linux/mpris/mpris_sessions.h"
#include "platform/linux/pulse/pulse_sessions.h"
#include "support/poll.h"

extern char** environ;

namespace media_it {

// The media controller's two session sources on the Linux desktop (the session bus's players,
// the sound server's streams), each opened on first use.
inline corvexa::media::MediaPorts linux_media_ports() {
    return {corvexa::platform::mpris::make_mpris_session_service(),
            corvexa::platform::pulse::make_pulse_session_source()};
}

// One pair for the whole test binary, as the program keeps one.
inline const corvexa::media::MediaPorts& shared_linux_media_ports() {
    static const corvexa::media::MediaPorts p = linux_media_ports();
    return p;
}

// The session the media layer lists for `player`, or null, found asking the player nothing:
// the listing follows the bus's announcements, which come a moment after the player takes its
// name.
inline corvexa::platform::MediaSessionPtr listed_session(const corvexa::media::MediaPorts& ports,
                                                         const std::string& player) {
    auto request = ports.sessions->request();
    auto* manager = std::get_if<corvexa::platform::MediaSessionManagerPtr>(&request);
    if (!manager || !*manager) return nullptr;
    auto sessions = (*manager)->sessions();
    if (!sessions) return nullptr;
    for (const auto& s : *sessions)
        if (auto id = s->source_app_id(); id && *id == player) return s;
    return nullptr;
}

inline std::string tmp_dir() {
    const char* t = std::getenv("CORVEXA_TEST_TMP");
    return t ? t : "/tmp";
}

// A child process, killed and reaped when the object goes.
class Child {
  public:
    explicit Child(const std::vector<std::string>& argv) {
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, args[0], &fa, nullptr, args.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    pid_t pid() const { return pid_; }
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
};

// The standard output of a shell command.
inline std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// A player's status as playerctl reads it ("Playing", "Paused"; empty when it is not listed).
inline std::string status_of(const std::string& player) {
    return output_of("playerctl -p " + player + " status 2>/dev/null");
}

// The bus name of the second mpv on the bus (mpv.instanceN), once it is listed and playing.
inline bool second_mpv_playing(std::string& name) {
    const std::string line = output_of("playerctl -l");
    if (auto at = line.find("mpv.instance"); at != std::string::npos)
        name = line.substr(at, line.find('\n', at) - at);
    return !name.empty() && status_of(name) == "Playing";
}

// An mpv that plays FILE on a loop without sound, so that no stream tells two of them apart.
inline std::vector<std::string> mpv_without_sound(const std::string& file) {
    return {"mpv",
            "--no-config",
            "--no-video",
            "--ao=null",
            "--script=/usr/lib/mpv-mpris/mpris.so",
            "--loop-file=inf",
            "--really-quiet",
            file};
}

inline bool eventually(const std::function<bool()>& ok,
                       std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    // Most checks start a command-line tool: not more often than this.
    return corvexa::support::eventually(ok, limit, std::chrono::milliseconds(50));
}

inline std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// A cover file that reads as a PNG picture (the signature decides its type).
inline void write_cover_png(const std::string& path) {
    static const unsigned char bytes[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0,    0,   0,
                                          13,   'I', 'H', 'D', 'R',  0,    0,    0,    4,    0,   0,
                                          0,    4,   8,   2,   0,    0,    0,    0x26, 0x93, 0x09};
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// A tagged sine of `seconds` as FLAC.
inline void write_tone(const std::string& path, const std::string& title, const std::string& artist,
                       int hz, int seconds = 30) {
    std::string cmd = "sox -n -r 44100 -c 2 --comment 'TITLE=" + title +
                      "' --add-comment 'ARTIST=" + artist + "' --add-comment 'ALBUM=Record' '" +
                      path + "' synth " + std::to_string(seconds) + " sine " + std::to_string(hz) +
                      " vol 0.5 2>/dev/null";
    (void)std::system(cmd.c_str());
}

// The program's media listener on the given ports, once a second as in the program, pushing
// into a fake application.
class RunningListener {
  public:
    explicit RunningListener(const corvexa::media::MediaPorts& ports) {
        thread_ = std::thread([this, ports] {
            corvexa::media::media_listener_task(app_, ports, {},
                                                [this] { return running_.load(); });
        });
    }
    ~RunningListener() {
        running_ = false;
        thread_.join();
    }
    RunningListener(const RunningListener&) = delete;
    RunningListener& operator=(const RunningListener&) = delete;
    // The last "media://update" payload; empty before the first.
    std::string last_update() const {
        auto events = app_->emitted();
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->event == "media://update") return it->payload;
        return {};
    }

  private:
    std::shared_ptr<corvexa::fakes::FakeApp> app_ = std::make_shared<corvexa::fakes::FakeApp>();
    std::atomic<bool> running_{true};
    std::thread thread_;
};

inline bool has(const std::string& json, const std::string& part) {
    return json.find(part) != std::string::npos;
}

}  // namespace media_it
