#pragma once
// A small MPRIS player of our own, for what mpv cannot show: a player without shuffle or
// repeat, one that declines to skip, one without a cover, one that answers too slowly. It
// never says that its properties changed: they are seen only by reading them.

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/linux/dbus.h"

namespace media_it {

namespace dbus = corvexa::platform::dbus;

class TestPlayer {
  public:
    struct Config {
        std::string name = "corvexatest";
        std::string status = "Paused";
        std::string title = "Test Song";
        std::string art_url;
        bool can_next = false;
        std::chrono::milliseconds delay{0};  // before every property answer
        bool has_shuffle = false;            // Shuffle and LoopStatus, both settable
    };

    explicit TestPlayer(Config c) : cfg_(std::move(c)), status_(cfg_.status), title_(cfg_.title) {
        conn_ = dbus::session_bus("org.mpris.MediaPlayer2." + cfg_.name);
        dbus::Members player;
        player
            .method("Next",
                    [this] {
                        ++nexts;
                        std::lock_guard lock(mu_);
                        ++track_;
                        title_ = cfg_.title + " " + std::to_string(track_);
                    })
            .method("Previous", [] {})
            .method("PlayPause",
                    [this] {
                        std::lock_guard lock(mu_);
                        status_ = status_ == "Playing" ? "Paused" : "Playing";
                    })
            .method("SetPosition", [](dbus::ObjectPath, std::int64_t) {})
            .property("PlaybackStatus",
                      [this] {
                          ++status_reads;
                          wait();
                          std::lock_guard lock(mu_);
                          return status_;
                      })
            .property("Metadata",
                      [this] {
                          wait();
                          std::lock_guard lock(mu_);
                          std::map<std::string, dbus::Variant> m;
                          m["mpris:trackid"] =
                              dbus::Variant(dbus::ObjectPath("/track/" + std::to_string(track_)));
                          m["xesam:title"] = dbus::Variant(title_);
                          m["xesam:artist"] = dbus::Variant(std::vector<std::string>{"One", "Two"});
                          m["mpris:length"] = dbus::Variant(std::uint64_t{90'000'000});
                          if (!cfg_.art_url.empty())
                              m["mpris:artUrl"] = dbus::Variant(cfg_.art_url);
                          return m;
                      })
            .property("Position",
                      [this] {
                          wait();
                          std::int64_t answer = position.load();
                          ++position_reads;
                          std::function<void()> hook;
                          {
                              std::lock_guard lock(mu_);
                              hook = on_position_read;
                          }
                          if (hook) hook();
                          return answer;
                      })
            .signal<std::int64_t>("Seeked");
        for (const char* can : {"CanGoPrevious", "CanPlay", "CanPause", "CanSeek", "CanControl"})
            player.property(can, [this] {
                wait();
                return true;
            });
        player.property("CanGoNext", [this] {
            wait();
            return cfg_.can_next;
        });
        if (cfg_.has_shuffle) {
            player
                .property(
                    "Shuffle", [this] { return shuffle.load(); },
                    [this](const bool& v) { shuffle = v; })
                .property(
                    "LoopStatus",
                    [this] {
                        std::lock_guard lock(mu_);
                        return loop;
                    },
                    [this](const std::string& v) {
                        std::lock_guard lock(mu_);
                        loop = v;
                    });
        }
        obj_ = dbus::export_object(*conn_, "/org/mpris/MediaPlayer2",
                                   "org.mpris.MediaPlayer2.Player", std::move(player));
        // The connection is not for use on two threads: its names change on its own loop.
        dbus::Members names;
        names.method("TakeName", [this](std::string n) { dbus::request_name(*conn_, n); })
            .method("DropName", [this](std::string n) { dbus::release_name(*conn_, n); });
        names_ = dbus::export_object(*conn_, kTestPath, kTestInterface, std::move(names));
        conn_->enterEventLoopAsync();
    }
    ~TestPlayer() {
        stopping_ = true;
        conn_->leaveEventLoop();
        names_.reset();
        obj_.reset();
        conn_.reset();
    }

    // Jumps that nobody is told of, as VLC's: only a read of the position shows them.
    std::atomic<std::int64_t> position{10'000'000};
    std::atomic<int> position_reads{0};
    // Runs on the player's bus thread in every read of the position, after the answer was
    // taken and before it is sent.
    void set_on_position_read(std::function<void()> hook) {
        std::lock_guard lock(mu_);
        on_position_read = std::move(hook);
    }
    // From the bus thread only (inside a read's hook).
    void emit_seeked(std::int64_t micros) {
        obj_->emitSignal("Seeked")
            .onInterface("org.mpris.MediaPlayer2.Player")
            .withArguments(micros);
    }

    // Another bus name taken, or let go of, on the player's own connection, as a process
    // with more than one name does; each has happened when it returns.
    void take_name(const std::string& name) { call_self("TakeName", name); }
    void drop_name(const std::string& name) { call_self("DropName", name); }
    // Every read of PlaybackStatus, alone or among all properties.
    std::atomic<int> status_reads{0};

    // Another track, or another status, as the player's own buttons would.
    void change_track(const std::string& title) {
        std::lock_guard lock(mu_);
        ++track_;
        title_ = title;
    }
    void change_status(const std::string& status) {
        std::lock_guard lock(mu_);
        status_ = status;
    }
    std::string status() {
        std::lock_guard lock(mu_);
        return status_;
    }

    std::atomic<int> nexts{0};
    std::atomic<bool> shuffle{false};
    std::string loop = "None";  // under mu_
    std::string loop_status() {
        std::lock_guard lock(mu_);
        return loop;
    }

  private:
    static constexpr const char* kTestPath = "/org/corvexa/TestPlayer";
    static constexpr const char* kTestInterface = "org.corvexa.TestPlayer";

    void call_self(const std::string& method, const std::string& name) {
        auto c = dbus::session_bus();
        auto p = dbus::proxy(*c, "org.mpris.MediaPlayer2." + cfg_.name, kTestPath);
        auto call = dbus::method_call(*p, kTestInterface, method);
        call << name;
        (void)p->callMethod(call);
    }
    void wait() {
        auto until = std::chrono::steady_clock::now() + cfg_.delay;
        while (!stopping_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::atomic<bool> stopping_{false};
    std::mutex mu_;
    std::function<void()> on_position_read;  // under mu_
    Config cfg_;
    std::string status_, title_;  // under mu_
    int track_ = 1;               // under mu_
    std::unique_ptr<dbus::Connection> conn_;
    std::unique_ptr<dbus::Object> obj_, names_;
};

// A player named and titled `name`, in `status`, that can skip to the next track.
inline TestPlayer::Config named_player(const char* name, const char* status) {
    return TestPlayer::Config{.name = name,
                              .status = status,
                              .title = name,
                              .art_url = "",
                              .can_next = true,
                              .delay = std::chrono::milliseconds{0},
                              .has_shuffle = false};
}

}  // namespace media_it
