// What one second of tracking costs: the counting tick (snapshot on the X server,
// categorizer, event payload, and every tenth tick a copy of the store handed to its
// writer), the categorizer alone, and the snapshot against
// `xdotool getactivewindow getwindowname getwindowpid`.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "platform/linux/x11/x11_foreground.h"
#include "tracker/categorizer.h"
#include "tracker/tracker_manager.h"

extern char** environ;

namespace {

using namespace corvexa;

// An application handle that drops what is emitted (the payload is still built).
class DroppingApp : public shell::AppHandle {
  public:
    std::shared_ptr<shell::Window> get_window(const std::string&) override { return nullptr; }
    Result<void> emit(const std::string&, std::string payload) override {
        benchmark::DoNotOptimize(payload.data());
        return {};
    }
    shell::StateRegistry& state() override { return state_; }
    std::optional<Image> default_window_icon() override { return std::nullopt; }
    Result<void> create_tray_icon(shell::TrayIconSpec) override { return {}; }
    void on_exit(std::function<void()>) override {}
    [[noreturn]] void exit(int code) override { std::_Exit(code); }

  private:
    shell::StateRegistry state_;
};

std::shared_ptr<platform::linux_desktop::X11ForegroundProbe> x_probe() {
    static auto probe = std::make_shared<platform::linux_desktop::X11ForegroundProbe>();
    return probe;
}

bool have_window(benchmark::State& state) {
    if (platform::query_active_window(*x_probe(), 120).hasData) return true;
    state.SkipWithError("no window in front (run under bench/tracker/run.sh)");
    return false;
}

// Arg 0: the store on a disk folder, its writer flushing every save as in the program;
// arg 1: on /dev/shm, the same without the disk. The ticks here come back to back, so the
// writer lands fewer saves than it is handed (the newest replaces a queued one); the tick's
// own cost is the same.
void BM_CountingTick(benchmark::State& state) {
    if (!have_window(state)) return;
    const std::filesystem::path base = state.range(0) ? "/dev/shm" : "/var/tmp";
    const auto dir = base / ("corvexa-bench-" + std::to_string(::getpid()));
    auto clock = std::make_shared<fakes::FakeClock>(fakes::FakeClock::at_seconds(1715680800));
    auto tracker = tracker::TrackerManager::create_with(
        {clock, tracker::utc_zone(), x_probe(), nullptr}, dir / "tracker_store.json");
    DroppingApp app;
    tracker->start(app);
    for (auto _ : state) {
        clock->advance(std::chrono::seconds(1));  // every tick counts one second
        tracker->tick(app);
    }
    state.SetLabel(state.range(0) ? "store on tmpfs" : "store on disk, one save in ten ticks");
    tracker.reset();  // its writer lands what is queued before the folder goes
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CountingTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Categorize(benchmark::State& state) {
    const std::pair<const char*, const char*> inputs[] = {
        {"firefox", "Pull requests · GitHub — Mozilla Firefox"},
        {"chromium", "ЮТУБ — Chromium"},
        {"telegram-desktop", "Saved Messages"},
        {"code", "main.cpp - corvexa - Visual Studio Code"},
        {"xterm", "user@host: ~/src"},
        {"", ""},
        {"Steam.exe", "Steam"},
        {"firefox", "Новая вкладка — Mozilla Firefox"},
    };
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& in = inputs[i++ % std::size(inputs)];
        benchmark::DoNotOptimize(tracker::categorize_app(in.first, in.second));
    }
}
BENCHMARK(BM_Categorize)->Unit(benchmark::kNanosecond);

void BM_QueryActiveWindow(benchmark::State& state) {
    if (!have_window(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(platform::query_active_window(*x_probe(), 120));
}
BENCHMARK(BM_QueryActiveWindow)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same three facts the way a shell script gets them: one xdotool process each time.
void BM_XdotoolQuery(benchmark::State& state) {
    if (!have_window(state)) return;
    const char* argv[] = {"xdotool", "getactivewindow", "getwindowname", "getwindowpid", nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid;
        if (posix_spawnp(&pid, argv[0], &fa, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("xdotool could not be started");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&fa);
}
BENCHMARK(BM_XdotoolQuery)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Whether a run ended without its figure: Benchmark 1.7 marks it in error_occurred, 1.8 and
// later say how it was skipped instead.
template <class Run>
bool without_figure(const Run& r) {
    if constexpr (requires { r.skipped; })
        return r.skipped != decltype(r.skipped){};
    else
        return r.error_occurred;
}

// Prints the table as usual and remembers each figure for the comparison at the end.
class Collecting : public benchmark::ConsoleReporter {
  public:
    Collecting() : ConsoleReporter(::isatty(1) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (!without_figure(r))
                real_ns[r.benchmark_name()] =
                    r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMicrosecond ? 1e3 : 1.0);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> real_ns;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collecting reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto figure = [&](const std::string& prefix) {
        for (auto it = reporter.real_ns.begin(); it != reporter.real_ns.end(); ++it)
            if (it->first.rfind(prefix, 0) == 0) return it;
        return reporter.real_ns.end();
    };
    auto ours = figure("BM_QueryActiveWindow");
    auto theirs = figure("BM_XdotoolQuery");
    if (ours != reporter.real_ns.end() && theirs != reporter.real_ns.end())
        std::printf(
            "\nforeground snapshot: %.1f us in process, %.1f us by xdotool: %.0fx cheaper\n",
            ours->second / 1e3, theirs->second / 1e3, theirs->second / ours->second);
    benchmark::Shutdown();
}
