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
#include <chrono>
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
#include "tracker/categorizer.h"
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
    // The day check, with lock_ held: on a new day the split of the open segment has
    // credited it up to the start of the current second, so the count goes on from there.
    std::optional<TrackerRollover> roll_over_locked(const TrackerNow& now);
    // The one count of time, with lock_ held: the whole seconds counted since the mark, up to
    // now; the mark moves to now. `by_tick`: a tick, which counts one second without a mark or
    // with one ahead of the clock, and which may give a start its second in advance.
    std::int64_t count_to(const TrackerNow& now, bool by_tick);
    // Credits `seconds` to the day's total and to `category`'s counter.
    void credit(std::int64_t seconds, AppCategory category);
    // The count goes on from `from` (the mark's second or a later instant in it) with nothing
    // left over, the mark's second already credited.
    void count_from(std::chrono::system_clock::time_point from);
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

    // What the count keeps beside the stored mark (with lock_ held), so that it credits the
    // time that was counted and no wall second twice, however the ticks, pauses and resumes
    // fall within the seconds. None of it is stored: after a restart the count goes on from
    // the stored mark's second.
    struct Count {
        // The instant the mark stands for: the count's last reading, within the mark's second.
        std::optional<std::chrono::system_clock::time_point> since;
        // Counted time not credited yet: what was left below a second, carried over pauses and
        // sessions; below zero while a start's granted second has not been counted yet.
        std::chrono::system_clock::duration carry{};
        // The latest wall second that a count credited, or that a day's end settled.
        std::optional<std::int64_t> credited;
        // The second of the last start, while its first tick may still grant it.
        std::optional<std::int64_t> grant;
    };
    Count count_;
};

template <class F>
auto TrackerManager::locked(F&& body) -> std::optional<decltype(body())> {
    // The store may be half-changed after a failure: from then on no operation trusts it.
    return lock_.run(std::forward<F>(body), FailureLock::OnFailure::Swallow);
}

}  // namespace corvexa::tracker
