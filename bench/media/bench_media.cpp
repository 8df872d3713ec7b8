// One snapshot with one and with five players, one volume search with five streams, and
// `playerctl metadata` for the same player in the same run; then what the peak metering of
// five playing streams costs this process per second, and what the reading ahead of each
// refresh does with five players.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <thread>
#include <vector>

#include "integration/media/media_services.h"
#include "media/media_snapshot.h"
#include "media/session_picker.h"
#include "media/volume_target.h"
#include "platform/linux/mpris/mpris_sessions.h"
#include "platform/linux/pulse/pulse_sessions.h"

using namespace corvexa;
using namespace std::chrono_literals;

namespace {

const media::MediaPorts& ports() {
    static const media::MediaPorts p{platform::mpris::make_mpris_session_service(),
                                     platform::pulse::make_pulse_session_source()};
    return p;
}

std::string dir() {
    return media_it::tmp_dir() + "/bench";
}

std::vector<std::unique_ptr<media_it::Child>>& players() {
    static std::vector<std::unique_ptr<media_it::Child>> p;
    return p;
}

void run_players(std::size_t n) {
    while (players().size() < n) {
        players().push_back(std::make_unique<media_it::Child>(
            std::vector<std::string>{"mpv", "--no-config", "--no-video", "--ao=pulse",
                                     "--script=/usr/lib/mpv-mpris/mpris.so", "--loop-file=inf",
                                     "--really-quiet", dir() + "/a.flac"}));
    }
    media_it::eventually(
        [&] {
            auto listed = media_it::output_of("playerctl -l 2>/dev/null | wc -l");
            return std::atoi(listed.c_str()) >= static_cast<int>(n);
        },
        10s);
    std::this_thread::sleep_for(500ms);
}

void BM_Snapshot(benchmark::State& state) {
    run_players(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(media::build_media_info(ports()));
}
BENCHMARK(BM_Snapshot)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlayerctlMetadata(benchmark::State& state) {
    run_players(5);
    for (auto _ : state) benchmark::DoNotOptimize(media_it::output_of("playerctl -p mpv metadata"));
}
BENCHMARK(BM_PlayerctlMetadata)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VolumeSearch(benchmark::State& state) {
    run_players(5);
    for (auto _ : state) benchmark::DoNotOptimize(media::find_volume_target(ports()));
}
BENCHMARK(BM_VolumeSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a script would run for the same facts: the sound server's list of streams.
void BM_PactlSinkInputs(benchmark::State& state) {
    run_players(5);
    for (auto _ : state) benchmark::DoNotOptimize(media_it::output_of("pactl list sink-inputs"));
}
BENCHMARK(BM_PactlSinkInputs)->Unit(benchmark::kMillisecond)->UseRealTime();

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The monitors run on the sound server's client thread whether or not anyone reads them: the
// process's CPU time over a quiet second with five streams playing is their cost.
void BM_PeakMeteringCpuPerSecond(benchmark::State& state) {
    run_players(5);
    (void)media::build_audio_name_lists(*ports().audio);  // opens the monitors
    for (auto _ : state) {
        double before = cpu_seconds();
        std::this_thread::sleep_for(1s);
        state.counters["cpu_ms_per_s"] = (cpu_seconds() - before) * 1000;
    }
}
BENCHMARK(BM_PeakMeteringCpuPerSecond)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// This process's CPU time over `rounds` rounds of `round` 10 ms apart.
template <class Round>
double cpu_over_rounds(int rounds, Round round) {
    double before = cpu_seconds();
    for (int i = 0; i < rounds; ++i) {
        round();
        std::this_thread::sleep_for(10ms);
    }
    return cpu_seconds() - before;
}

// Once a second the listener reads ahead of its refresh: the shown player's properties and, once
// a period, every other player's status, one call each without waiting. A hundred rounds, their
// answers all in before the next (they take well under 10 ms), less as long without them (the
// peak monitors go on meanwhile), over a hundred: what it costs per second. The shown player's
// read alone is the reference.
void BM_ReadAheadCpuPerSecond(benchmark::State& state, platform::ReadAhead what) {
    run_players(5);
    // Every player read once and one of them shown, as after the listener's first refresh.
    (void)media::build_media_info(ports());
    constexpr int kRounds = 100;
    for (auto _ : state) {
        const double idle = cpu_over_rounds(kRounds, [] {});
        const double busy =
            cpu_over_rounds(kRounds, [what] { (void)ports().sessions->read_ahead(what); });
        state.counters["cpu_us_per_s"] = (busy - idle) / kRounds * 1e6;
    }
}
BENCHMARK_CAPTURE(BM_ReadAheadCpuPerSecond, statuses, platform::ReadAhead::ShownAndStatuses)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadAheadCpuPerSecond, shown, platform::ReadAhead::Shown)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    (void)std::system(("mkdir -p '" + dir() + "'").c_str());
    media_it::write_tone(dir() + "/a.flac", "Bench", "Corvexa", 440, 60);
    media_it::write_cover_png(dir() + "/cover.png");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    players().clear();
    return 0;
}
