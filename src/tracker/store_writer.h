#pragma once
// The store file's writer: a thread of its own that writes, flushes and moves the store file
// into place, so that a slow disk (an fsync can take tens of milliseconds) holds up neither
// the tick nor whoever waits for the tracker's lock.
//
// Saves land in the order they were posted. A store posted while an older one still waits
// to be written replaces it: only the newest content matters, and it always lands.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "base/result.h"
#include "tracker/tracker_records.h"

namespace corvexa::tracker {

// Writes a whole store to its file, crash-safe (save_store in the program).
using StoreSaver = std::function<Result<void>(const std::filesystem::path&, const TrackerStore&)>;

class StoreWriter {
  public:
    StoreWriter(std::filesystem::path path, StoreSaver save);
    // Writes what is still queued, then ends the thread.
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    // Queues `store` for writing and returns at once; the number to wait for it by.
    std::uint64_t post(TrackerStore store);

    // Waits until the save of `ticket` has finished, or a newer one that replaced it in the
    // queue; that save's result.
    Result<void> wait(std::uint64_t ticket);

    // Waits until everything posted so far has been written (or has failed).
    void wait_idle();

    // Whether a store whose day total is `total` still has to be written: false when the
    // last save that succeeded wrote that total, or when a save of that total is queued or
    // being written. A save that fails leaves the last success as it was, so the next
    // caller tries again.
    bool needs_save(std::uint64_t total);

  private:
    void run();
    // Takes the queued store, if any, and writes it.
    void write_queued();

    const std::filesystem::path path_;
    const StoreSaver save_;

    std::mutex write_mu_;  // held by the one save in progress
    std::mutex mu_;
    std::condition_variable wake_;  // something to write, or stopping
    std::condition_variable done_;  // a save finished
    std::optional<TrackerStore> queued_;
    std::uint64_t posted_ = 0;    // ticket of the newest post
    std::uint64_t finished_ = 0;  // ticket of the newest save that has finished
    Result<void> last_result_;
    std::optional<std::uint64_t> writing_total_;  // of the save being written, if any
    std::optional<std::uint64_t> written_total_;  // of the last save that succeeded
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace corvexa::tracker
