#pragma once
// A small MPRIS player of our own, for what mpv cannot show: a player without shuffle or
// repeat, one that declines to skip, one without a cover, one that answers too slowly.
#include <sdbus-c++/sdbus-c++.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace media_it {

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

    explicit TestPlayer(Config c) : cfg_(std::move(c)) {
        conn_ = sdbus::createSessionBusConnection("org.mpris.MediaPlayer2." + cfg_.name);
        obj_ = sdbus::createObject(*conn_, "/org/mpris/MediaPlayer2");
        const char* P = "org.mpris.MediaPlayer2.Player";
        obj_->registerMethod("Next").onInterface(P).implementedAs([this] { ++nexts; });
        obj_->registerMethod("Previous").onInterface(P).implementedAs([] {});
        obj_->registerMethod("PlayPause").onInterface(P).implementedAs([] {});
        obj_->registerMethod("SetPosition")
            .onInterface(P)
            .implementedAs([](sdbus::ObjectPath, std::int64_t) {});
        obj_->registerProperty("PlaybackStatus").onInterface(P).withGetter([this] {
            wait();
            return cfg_.status;
        });
        obj_->registerProperty("Metadata").onInterface(P).withGetter([this] {
            wait();
            std::map<std::string, sdbus::Variant> m;
            m["mpris:trackid"] = sdbus::Variant(sdbus::ObjectPath("/track/1"));
            m["xesam:title"] = sdbus::Variant(cfg_.title);
            m["xesam:artist"] = sdbus::Variant(std::vector<std::string>{"One", "Two"});
            m["mpris:length"] = sdbus::Variant(std::uint64_t{90'000'000});
            if (!cfg_.art_url.empty()) m["mpris:artUrl"] = sdbus::Variant(cfg_.art_url);
            return m;
        });
        obj_->registerProperty("Position").onInterface(P).withGetter([this] {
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
        });
        obj_->registerSignal("Seeked").onInterface(P).withParameters<std::int64_t>();
        for (const char* can : {"CanGoPrevious", "CanPlay", "CanPause", "CanSeek", "CanControl"})
            obj_->registerProperty(can).onInterface(P).withGetter([this] {
                wait();
                return true;
            });
        obj_->registerProperty("CanGoNext").onInterface(P).withGetter([this] {
            wait();
            return cfg_.can_next;
        });
        if (cfg_.has_shuffle) {
            obj_->registerProperty("Shuffle")
                .onInterface(P)
                .withGetter([this] { return shuffle.load(); })
                .withSetter([this](const bool& v) { shuffle = v; });
            obj_->registerProperty("LoopStatus")
                .onInterface(P)
                .withGetter([this] {
                    std::lock_guard lock(mu_);
                    return loop;
                })
                .withSetter([this](const std::string& v) {
                    std::lock_guard lock(mu_);
                    loop = v;
                });
        }
        obj_->finishRegistration();
        conn_->enterEventLoopAsync();
    }
    ~TestPlayer() {
        stopping_ = true;
        conn_->leaveEventLoop();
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

    std::atomic<int> nexts{0};
    std::atomic<bool> shuffle{false};
    std::string loop = "None";  // under mu_
    std::string loop_status() {
        std::lock_guard lock(mu_);
        return loop;
    }

  private:
    void wait() {
        auto until = std::chrono::steady_clock::now() + cfg_.delay;
        while (!stopping_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::atomic<bool> stopping_{false};
    std::mutex mu_;
    std::function<void()> on_position_read;  // under mu_
    Config cfg_;
    std::unique_ptr<sdbus::IConnection> conn_;
    std::unique_ptr<sdbus::IObject> obj_;
};

}  // namespace media_it
