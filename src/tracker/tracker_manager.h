#pragma once
// The activity tracker's one shared object: the store (today's record and the history)
// behind one lock, loaded from the store file at construction and written back after every
// change that matters. Every operation reads the clock once and holds the lock from its
// first read to its last write, the save included. Events are handed to the shell before the
// lock is released, so the page receives them in the order of the changes that made them
// (the shell only queues them, and never calls back into the tracker).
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
#include "tracker/tracker_clock.h"
#include "tracker/tracker_records.h"

namespace corvexa::tracker {

// What the tracker reads of the machine.
struct TrackerServices {
    std::shared_ptr<Clock> clock;
    std::shared_ptr<LocalZone> zone;
    std::shared_ptr<platform::ForegroundProbe> foreground;
    std::shared_ptr<platform::ResumeSource> resume;  // for the resume listener; may be null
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

    // Saves the store as it is (the quit path); nothing when the lock is unusable.
    void save_now();

    const std::filesystem::path& store_path() const { return store_path_; }
    Clock& clock() const { return *services_.clock; }
    const LocalZone& zone() const { return *services_.zone; }
    std::shared_ptr<platform::ResumeSource> resume_source() const { return services_.resume; }

  private:
    TrackerNow read_now() const;
    void save_locked();  // with lock_ held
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

    FailureLock lock_;
    TrackerStore store_;
    // The total at the last successful save: the tick saves at a multiple of ten only when
    // the total moved since, so an idle user does not cause a write every second.
    std::optional<std::uint64_t> last_saved_total_;
};

template <class F>
auto TrackerManager::locked(F&& body) -> std::optional<decltype(body())> {
    // The store may be half-changed after a failure: from then on no operation trusts it.
    return lock_.run(std::forward<F>(body), FailureLock::OnFailure::Swallow);
}

}  // namespace corvexa::tracker
