#pragma once
// A file layer for the store's writer that the test holds up, slows down or makes fail, and
// the store the file holds now.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/files.h"
#include "tracker/store_file.h"
#include "tracker/store_reader.h"
#include "tracker/store_writer.h"

namespace corvexa::tracker::testing {

namespace fs = std::filesystem;

inline constexpr auto kPatience = std::chrono::seconds(30);

// The file layer in front of the real one: it records the day total of every store it is
// asked to write, in order, and can be held up, slowed down or made to fail.
class FileLayer {
  public:
    StoreSaver saver() {
        return
            [this](const fs::path& path, const TrackerStore& store) { return save(path, store); };
    }

    void hold() {
        std::lock_guard lock(mu_);
        held_ = true;
    }
    void release() {
        {
            std::lock_guard lock(mu_);
            held_ = false;
        }
        cv_.notify_all();
    }
    // Waits until `n` saves have begun; false when they never do.
    bool wait_started(std::size_t n) {
        std::unique_lock lock(mu_);
        return cv_.wait_for(lock, kPatience, [&] { return started_ >= n; });
    }
    void slow_down(std::chrono::milliseconds d) {
        std::lock_guard lock(mu_);
        delay_ = d;
    }
    void fail(bool on) {
        std::lock_guard lock(mu_);
        failing_ = on;
    }
    std::vector<std::uint64_t> totals() {
        std::lock_guard lock(mu_);
        return totals_;
    }

  private:
    Result<void> save(const fs::path& path, const TrackerStore& store) {
        std::unique_lock lock(mu_);
        ++started_;
        cv_.notify_all();
        cv_.wait(lock, [&] { return !held_; });
        totals_.push_back(store.state.accumulatedSeconds);
        const auto delay = delay_;
        const bool failing = failing_;
        lock.unlock();
        std::this_thread::sleep_for(delay);
        if (failing) return make_error("Atomic file replacement failed: disk gone (os error 5)");
        return save_store(path, store);
    }

    std::mutex mu_;
    std::condition_variable cv_;
    bool held_ = false;
    bool failing_ = false;
    std::chrono::milliseconds delay_{0};
    std::size_t started_ = 0;
    std::vector<std::uint64_t> totals_;
};

// Lets a held file layer go whatever becomes of the test, so that the tracker's writer can
// finish before it is destroyed.
struct ReleaseAtEnd {
    FileLayer& layer;
    ~ReleaseAtEnd() { layer.release(); }
};

// The store the file holds now, without waiting for anything.
inline TrackerStore on_disk(const fs::path& path) {
    auto r = parse_tracker_store(support::read_text(path));
    if (!r) throw std::runtime_error("store file does not parse: " + r.error());
    return *r;
}

}  // namespace corvexa::tracker::testing
