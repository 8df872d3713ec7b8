#include "tracker/tracker_manager.h"

#include "base/log.h"
#include "base/saturating.h"
#include "tracker/categorizer.h"
#include "tracker/rollover.h"
#include "tracker/store_file.h"
#include "tracker/tracker_events.h"

namespace corvexa::tracker {

namespace {

constexpr const char* kLogTarget = "brindlecove_lib::tracker";
constexpr const char* kPoisonDetail = "PoisonError { .. }";

// A store of an older version has a total but no category counters: split it 70/30 between
// work and web so that the day's rings show something plausible.
void migrate(TrackerState& s) {
    if (s.accumulatedSeconds == 0 || s.workSeconds != 0 || s.gameSeconds != 0 ||
        s.webSeconds != 0 || s.chatSeconds != 0)
        return;
    // total × 7 / 10 without the product overflowing: 7q + 7r/10 for total = 10q + r.
    const std::uint64_t q = s.accumulatedSeconds / 10, r = s.accumulatedSeconds % 10;
    s.workSeconds = 7 * q + (7 * r) / 10;
    s.webSeconds = s.accumulatedSeconds - s.workSeconds;
}

}  // namespace

std::shared_ptr<TrackerManager> TrackerManager::create_with(TrackerServices services,
                                                            std::filesystem::path store_path) {
    return std::make_shared<TrackerManager>(Private{}, std::move(services), std::move(store_path));
}

TrackerManager::TrackerManager(Private, TrackerServices services, std::filesystem::path store_path)
    : services_(std::move(services)),
      store_path_(std::move(store_path)),
      writer_(store_path_, services_.save ? services_.save : StoreSaver(save_store)) {
    // Construction never fails; a clock that cannot be read leaves nothing to trust.
    (void)lock_.run(
        [&] {
            const TrackerNow now = read_now();
            LoadedStore loaded = load_store(store_path_, now.today_text, now.seconds);
            store_ = std::move(loaded.store);
            if (loaded.parsed) migrate(store_.state);
            // A missing file is created, a migrated one written back, a damaged one replaced
            // (its content was set aside by the load).
            save_locked();
        },
        FailureLock::OnFailure::Swallow);
}

TrackerNow TrackerManager::read_now() const {
    services_.zone->refresh();
    return tracker_now(services_.clock->now(), *services_.zone);
}

void TrackerManager::save_locked() {
    // A failed save is not reported: the state in memory is current and the next save writes
    // it (the writer remembers what last reached the disk).
    (void)writer_.wait(writer_.post(store_));
}

void TrackerManager::log_poisoned(const char* what) const {
    logger(kLogTarget)->error("{}{}", what, kPoisonDetail);
}

TrackerState TrackerManager::fresh_for_today() const {
    try {
        return TrackerState::fresh(read_now().today_text);
    } catch (...) {
        return TrackerState::fresh("");
    }
}

TrackerState TrackerManager::answer(std::optional<TrackerState> result) {
    if (!result) {
        log_poisoned("Tracker mutex poisoned: ");
        return fresh_for_today();
    }
    return std::move(*result);
}

TrackerState TrackerManager::get_state() {
    if (auto s = locked([&] { return store_.state; })) return std::move(*s);
    log_poisoned("Tracker mutex poisoned: ");
    return fresh_for_today();
}

std::vector<TrackerHistoryEntry> TrackerManager::get_history() {
    if (auto h = locked([&] { return store_.history; })) return std::move(*h);
    log_poisoned("Tracker mutex poisoned: ");
    return {};
}

TrackerState TrackerManager::start(shell::AppHandle& app) {
    auto result = locked([&] {
        const TrackerNow now = read_now();
        TrackerState& s = store_.state;
        // The rollover is saved by the save below, or by the next save of any operation.
        if (auto r = roll_over_locked(now)) emit_rollover(app, *r, s);
        const bool counting = s.isRunning && !s.isPaused;
        if (!counting) {
            if (!s.isRunning) s.sessionCount = saturating_add(s.sessionCount, std::uint64_t{1});
            s.isRunning = true;
            s.isPaused = false;
            s.currentSessionStartedAt = now.seconds;
            // The count goes on from this instant; the time paused before it counts nothing.
            count_.since = now.instant;
            count_.grant = now.seconds;
            save_locked();
        }
        emit_tick(app, s);
        return s;
    });
    return answer(std::move(result));
}

TrackerState TrackerManager::stop(shell::AppHandle& app, bool pauseOnly) {
    auto result = locked([&] {
        const TrackerNow now = read_now();
        TrackerState& s = store_.state;
        if (auto r = roll_over_locked(now)) emit_rollover(app, *r, s);
        if (s.isRunning && !s.isPaused) {
            // The closing segment goes to the window in front now, idle or not.
            const std::int64_t counted = count_to(now, false);
            s.currentSessionStartedAt.reset();
            if (counted > 0) {
                const auto snap =
                    platform::query_active_window(*services_.foreground, IDLE_THRESHOLD_SECS);
                credit(counted, categorize_app(snap.appName, snap.title));
            }
        }
        if (pauseOnly) {
            s.isPaused = true;
        } else {
            s.isRunning = false;
            s.isPaused = false;
            s.currentSessionStartedAt.reset();
        }
        save_locked();
        emit_tick(app, s);
        return s;
    });
    return answer(std::move(result));
}

TrackerRollover TrackerManager::end_day_locked(shell::AppHandle& app, bool record_empty) {
    const TrackerNow now = read_now();
    TrackerState& s = store_.state;
    // The open segment goes into the total; the categories keep what the ticks gave them.
    if (s.isRunning && !s.isPaused) {
        const std::int64_t counted = count_to(now, false);
        s.accumulatedSeconds = saturating_add(s.accumulatedSeconds, counted);
    }
    if (record_empty || s.accumulatedSeconds != 0)
        upsert_history(store_.history, s.date, s.accumulatedSeconds, s.sessionCount);
    TrackerRollover r{s.date, s.accumulatedSeconds, now.today_text,
                      format_hours_minutes(s.accumulatedSeconds)};
    new_day_reset(s, now, 0);
    count_from(now.instant);
    save_locked();
    emit_rollover(app, r, s);
    return r;
}

TrackerRollover TrackerManager::force_midnight(shell::AppHandle& app) {
    auto result = locked([&] { return end_day_locked(app, true); });
    if (!result) {
        log_poisoned("Tracker mutex poisoned: ");
        return TrackerRollover{"", 0, "", format_hours_minutes(0)};
    }
    return std::move(*result);
}

TrackerState TrackerManager::reset(shell::AppHandle& app) {
    auto result = locked([&] {
        (void)end_day_locked(app, false);
        return store_.state;
    });
    if (!result) {
        log_poisoned("Tracker mutex poisoned in reset: ");
        return fresh_for_today();
    }
    return std::move(*result);
}

void TrackerManager::save_now() {
    if (!locked([&] {
            save_locked();
            return true;
        }))
        writer_.wait_idle();
}

void TrackerManager::wait_for_saves() {
    writer_.wait_idle();
}

}  // namespace corvexa::tracker
