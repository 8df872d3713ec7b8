#pragma once
// A tracker on fakes: a clock that stands still, a zone, a foreground window set by the
// test, a recording application handle, and a store file in a folder of its own.
#include <date/date.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_app.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_foreground_probe.h"
#include "fakes/fake_resume_source.h"
#include "fakes/fake_time_zone.h"
#include "support/files.h"
#include "tracker/store_reader.h"
#include "tracker/tracker_manager.h"

namespace corvexa::tracker::testing {

namespace fs = std::filesystem;

// Unix seconds of a UTC date and time.
inline std::int64_t utc(int y, unsigned m, unsigned d, int h = 0, int mi = 0, int s = 0) {
    return (date::sys_days(date::year(y) / date::month(m) / date::day(d)).time_since_epoch() +
            std::chrono::hours(h) + std::chrono::minutes(mi) + std::chrono::seconds(s))
        .count();
}

using support::read_text;
using support::write_text;

struct TrackerRig {
    support::TempDir tmp{"corvexa-tracker"};
    fs::path dir = tmp.path();
    fs::path path = dir / "Corvexa" / "tracker_store.json";
    std::shared_ptr<fakes::FakeClock> clock =
        std::make_shared<fakes::FakeClock>(fakes::FakeClock::at_seconds(utc(2024, 5, 14, 10)));
    std::shared_ptr<LocalZone> zone = std::make_shared<fakes::FakeTimeZone>(0);
    std::shared_ptr<fakes::FakeForegroundProbe> probe =
        std::make_shared<fakes::FakeForegroundProbe>();
    std::shared_ptr<fakes::FakeResumeSource> resume = std::make_shared<fakes::FakeResumeSource>();
    std::shared_ptr<fakes::FakeApp> app = std::make_shared<fakes::FakeApp>();
    StoreSaver save;  // the real file layer when empty
    std::shared_ptr<TrackerManager> tracker;

    TrackerManager& make() {
        tracker = TrackerManager::create_with({clock, zone, probe, resume, save}, path);
        return *tracker;
    }

    void at(std::int64_t unix_seconds) { clock->set_seconds(unix_seconds); }

    // A window in front with its process's image name.
    void front(const std::string& app_name, const std::string& title, std::uint32_t pid = 42) {
        probe->focus(title, pid);
        probe->set_image_name(pid, app_name);
    }

    // The store as the file holds it once the saves queued so far have landed.
    TrackerStore stored() const {
        settle();
        auto r = parse_tracker_store(read_text(path));
        if (!r) throw std::runtime_error("store file does not parse: " + r.error());
        return *r;
    }
    bool saved() const {
        settle();
        return fs::exists(path);
    }
    // Removes the file, so that the next check of saved() tells whether a save happened.
    void forget_file() const {
        settle();
        fs::remove(path);
    }
    // Waits for the tracker's queued saves (the tick's own do not wait for the disk).
    void settle() const {
        if (tracker) tracker->wait_for_saves();
    }

    // The names of the events emitted since the given count.
    std::vector<std::string> events(std::size_t from = 0) const {
        std::vector<std::string> out;
        auto all = app->emitted();
        for (std::size_t i = from; i < all.size(); ++i) out.push_back(all[i].event);
        return out;
    }
    std::size_t event_count() const { return app->emitted().size(); }
    std::string last_payload() const { return app->emitted().back().payload; }
};

// A store file text with the given state members (JSON text without braces) and history.
inline std::string store_text(const std::string& state_members, const std::string& history = "[]") {
    return "{\"state\":{" + state_members + "},\"history\":" + history + "}";
}

// A store file text of a tracker counting since `mark` on `date`, `total` seconds so far, in
// its `sessions`-th session; `more`: further state members, each after a comma.
inline std::string counting_store(const std::string& date, std::uint64_t total, std::int64_t mark,
                                  unsigned sessions = 1, const std::string& more = "") {
    return store_text("\"date\":\"" + date + "\",\"accumulatedSeconds\":" + std::to_string(total) +
                      ",\"sessionCount\":" + std::to_string(sessions) +
                      ",\"isRunning\":true,\"isPaused\":false,\"currentSessionStartedAt\":" +
                      std::to_string(mark) + more);
}

}  // namespace corvexa::tracker::testing
