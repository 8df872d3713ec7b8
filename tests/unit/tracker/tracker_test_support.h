#pragma once
// A tracker on fakes: a clock that stands still, a zone, a foreground window set by the
// test, a recording application handle, and a store file in a folder of its own.
#include <date/date.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/fake_app.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_foreground_probe.h"
#include "fakes/fake_resume_source.h"
#include "fakes/fake_time_zone.h"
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

inline fs::path fresh_temp_dir() {
    static std::atomic<int> n{0};
    fs::path p = fs::temp_directory_path() /
                 ("corvexa-tracker-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

inline std::string read_file(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

inline void write_file(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

struct TrackerRig {
    fs::path dir = fresh_temp_dir();
    fs::path path = dir / "Corvexa" / "tracker_store.json";
    std::shared_ptr<fakes::FakeClock> clock =
        std::make_shared<fakes::FakeClock>(fakes::FakeClock::at_seconds(utc(2024, 5, 14, 10)));
    std::shared_ptr<LocalZone> zone = std::make_shared<fakes::FakeTimeZone>(0);
    std::shared_ptr<fakes::FakeForegroundProbe> probe =
        std::make_shared<fakes::FakeForegroundProbe>();
    std::shared_ptr<fakes::FakeResumeSource> resume = std::make_shared<fakes::FakeResumeSource>();
    std::shared_ptr<fakes::FakeApp> app = std::make_shared<fakes::FakeApp>();
    std::shared_ptr<TrackerManager> tracker;

    ~TrackerRig() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    TrackerManager& make() {
        tracker = TrackerManager::create_with({clock, zone, probe, resume}, path);
        return *tracker;
    }

    void at(std::int64_t unix_seconds) { clock->set_seconds(unix_seconds); }

    // A window in front with its process's image name.
    void front(const std::string& app_name, const std::string& title, std::uint32_t pid = 42) {
        probe->focus(title, pid);
        probe->set_image_name(pid, app_name);
    }

    // The store as the file holds it now.
    TrackerStore stored() const {
        auto r = parse_tracker_store(read_file(path));
        if (!r) throw std::runtime_error("store file does not parse: " + r.error());
        return *r;
    }
    bool saved() const { return fs::exists(path); }
    // Removes the file, so that the next check of saved() tells whether a save happened.
    void forget_file() const { fs::remove(path); }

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

}  // namespace corvexa::tracker::testing
