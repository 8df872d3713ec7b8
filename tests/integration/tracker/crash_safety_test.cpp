// A store file survives being cut off at any moment: killed mid-save, the file holds the old
// content or the new, never a torn one.
#include <gtest/gtest.h>

#include <random>

#include "it_support.h"
#include "support/files.h"
#include "tracker/store_file.h"
#include "tracker/store_reader.h"

namespace corvexa::tracker::it {
namespace {

// Saves stores of changing size as fast as it can, until killed.
[[noreturn]] void save_forever(const fs::path& path) {
    for (std::uint64_t i = 0;; ++i) {
        TrackerStore store{TrackerState::fresh("2024-05-14"), {}};
        store.state.accumulatedSeconds = i;
        store.state.currentTitle = std::string(i % 997, 'x');
        for (std::uint64_t k = 0; k < i % 31; ++k)
            store.history.push_back({"2024-04-" + std::to_string(k), k, i});
        (void)save_store(path, store);
    }
}

TEST(CrashSafety, AKilledSaveLeavesAWholeFile) {
    const fs::path dir = fs::path(env_or_throw("CORVEXA_TEST_TMP")) / "crash-saves";
    const fs::path path = dir / "tracker_store.json";
    fs::create_directories(dir);
    ASSERT_TRUE(save_store(path, {TrackerState::fresh("2024-05-13"), {}}));
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delay_us(0, 20000);
    for (int round = 0; round < 150; ++round) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) save_forever(path);
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        const std::string text = support::read_text(path);
        auto r = parse_tracker_store(text);
        ASSERT_TRUE(r) << "round " << round << ": " << r.error() << "\n" << text.substr(0, 200);
    }
}

TEST(CrashSafety, TheProgramKilledAtRandomMomentsLeavesAStoreThatParses) {
    const fs::path store = fs::path(env_or_throw("APPDATA")) / "Corvexa" / "tracker_store.json";
    std::mt19937 rng(777);
    std::uniform_int_distribution<int> delay_ms(50, 2500);
    for (int round = 0; round < 5; ++round) {
        Child program = spawn({env_or_throw("CORVEXA_BIN")});
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(rng)));
        ASSERT_NE(program.signal_and_wait(SIGKILL), -1);
        if (!fs::exists(store)) continue;  // killed before its first save
        auto r = parse_tracker_store(support::read_text(store));
        ASSERT_TRUE(r) << "round " << round << ": " << r.error();
    }
}

}  // namespace
}  // namespace corvexa::tracker::it
