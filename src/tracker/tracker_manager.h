#pragma once
// The activity tracker's one shared object: the store (today's record and the history)
// behind one lock, loaded from the store file at construction and written back after every
// change that matters. Every operation reads the clock once and holds the lock from its
// first read to its last write. Events are handed to the shell before the lock is released,
// so the page receives them in the order of the changes that made them (the shell only
// queues them, and never calls back into the tracker).
//
// Saves go through the store's writer thread, in the order of the changes. The tick's
// periodic save does not wait for the disk; every other save (start-up, the commands, a
// rollover, the quit) waits under the lock until its content is on disk, as if it wrote the
// file itself.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "base/failure_lock.h"
#include "platform/foreground_window.h"
#include "platform/resume_listener.h"
#include "shell/api/app_handle.h"
#include "tracker/calendar.h"
#include "tracker/local_zone.h"
#include "tracker/store_writer.h"
#include "tracker/tracker_clock.h"
#include "tracker/tracker_records.h"

namespace corvexa::tracker {

// What the tracker reads of the machine.
struct TrackerServices {
    std::shared_ptr<Clock> clock;
    std::shared_ptr<LocalZone> zone;
    std::shared_ptr<platform::ForegroundProbe> foreground;
    std::shared_ptr<platform::ResumeSource> resume;  // for the resume listener; may be null
    StoreSaver save = nullptr;  // how the store reaches its file; save_store when empty
};

class TrackerManager {
    struct Private {};

  public:
    // A manager on the given services and store file (loads it and saves it back at once).
    // The program's own: the wall clock, the machine's time zone, the desktop's foreground
    // probe and resume source, and default_store_path().
    static std::shared_ptr<TrackerManager> create_with(TrackerServices services,
                                                       std::filesystem::path store_path);

    TrackerManager(Private, TrackerServices services, std::filesystem::path store_path);

    TrackerState get_state();
    std::vector<TrackerHistoryEntry> get_history();
    TrackerState start(shell::AppHandle& app);
    TrackerState stop(shell::AppHandle& app, bool pauseOnly);
    TrackerRollover force_midnight(shell::AppHandle& app);
    TrackerState reset(shell::AppHandle& app);

    // Once a second: the day check, then the count of the foreground window's second.
    void tick(shell::AppHandle& app);
    // The day check alone, for every moment a day may have ended (midnight, resume, focus).
    void check_midnight(shell::AppHandle& app);

    // Saves the store as it is and returns once it is on disk (the quit path); when the lock
    // is unusable, only waits for the saves already queued.
    void save_now();

    // Returns once every save queued so far has been written (or has failed).
    void wait_for_saves();

    const std::filesystem::path& store_path() const { return store_path_; }
    Clock& clock() const { return *services_.clock; }
    const LocalZone& zone() const { return *services_.zone; }
    std::shared_ptr<platform::ResumeSource> resume_source() const { return services_.resume; }

  private:
    TrackerNow read_now() const;
    void save_locked();  // with lock_ held: writes the store and waits until it is on disk
    // Ends the day now, with lock_ held: its total goes into the history (a day that counted
    // nothing only when `record_empty`), the state starts again from zero, is saved, and the
    // page hears of the rollover.
    TrackerRollover end_day_locked(shell::AppHandle& app, bool record_empty);
    // Runs `body` under the lock; an exception from it leaves the lock unusable for good.
    // None when the lock is (or just became) unusable.
    template <class F>
    auto locked(F&& body) -> std::optional<decltype(body())>;
    void log_poisoned(const char* what) const;
    TrackerState fresh_for_today() const;
    // The answer of an operation on the state: the new state, or a fresh one (logged) when
    // the lock is unusable.
    TrackerState answer(std::optional<TrackerState> result);

    const TrackerServices services_;
    const std::filesystem::path store_path_;

    // The store file's writer thread; destroying it lands what is still queued.
    StoreWriter writer_;
    FailureLock lock_;
    TrackerStore store_;
    // The mark as the last tick left it (with lock_ held). While the mark is still that, its
    // own second has had its tick: another tick within it finds nothing more to count. Any
    // other operation that sets the mark starts a new count and forgets it.
    std::optional<std::int64_t> ticked_mark_;
};

template <class F>
auto TrackerManager::locked(F&& body) -> std::optional<decltype(body())> {
    // The store may be half-changed after a failure: from then on no operation trusts it.
    return lock_.run(std::forward<F>(body), FailureLock::OnFailure::Swallow);
}

}  // namespace corvexa::tracker
