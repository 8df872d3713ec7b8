#pragma once
// What the tests of the running program share: starting it with its page reachable, so that a
// test reads the tracker's live state instead of guessing how long the start, the page's
// tracker_start and the ticks take; holding a window in front until the tracker has credited
// it; ending the program as a desktop session does; and the seconds it must have credited to
// the three focused windows it was shown in turn.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "integration/tracker/it_support.h"
#include "integration/window/devtools.h"
#include "integration/window/program.h"
#include "support/poll.h"
#include "tracker/tracker_records.h"

namespace corvexa::tracker::it {

// How long each of the three windows is held in front, and the seconds the tracker must have
// credited to it by the time it is let go.
inline constexpr std::chrono::seconds kFocusSpan{4};
inline constexpr std::uint64_t kCreditedAtLeast = 2;

// The program, started with the DevTools port of its page open; the page's command interface
// answers with the tracker's state as the tracker holds it.
class WatchedProgram {
  public:
    explicit WatchedProgram(std::vector<std::string> extra_env = {})
        : port_(itest::free_local_port()),
          process_(spawn({env_or_throw("CORVEXA_BIN")}, with_port(std::move(extra_env), port_))) {}

    Child& process() { return process_; }

    // The tracker's state now (tracker_get_state through the page).
    nlohmann::json state() {
        if (!page_) {
            page_.emplace(port_, std::chrono::seconds(90));
            // The page's target shows up before its script has set up the command interface.
            if (!poll([&] { return page_->evaluate("!!window.__corvexa") == true; },
                      std::chrono::seconds(90)))
                throw std::runtime_error("the page never offered its command interface");
        }
        const nlohmann::json answer = page_->invoke("tracker_get_state", nlohmann::json::object());
        if (answer.value("ok", false) != true)
            throw std::runtime_error("tracker_get_state failed: " + answer.dump());
        return answer["value"];
    }

    // Waits until the tracker is seen counting: running, not paused, and its total moved on
    // after such a reading (a tick credited time). With a fresh store that is only once the
    // page has called tracker_start, which a busy machine may do seconds after the window
    // appears.
    bool wait_counting(std::chrono::milliseconds limit = std::chrono::seconds(90)) {
        std::optional<std::uint64_t> first;
        return poll(
            [&] {
                const nlohmann::json s = state();
                if (!s.value("isRunning", false) || s.value("isPaused", false)) return false;
                const auto total = s.value("accumulatedSeconds", std::uint64_t{0});
                if (!first) first = total;
                return total > *first;
            },
            limit);
    }

    // Keeps the window that has the focus now in front for `span`, and on until the tracker
    // has credited `at_least` more seconds to `counter` (a member of its state, such as
    // "gameSeconds"), so that a tick that comes late cannot hand the window's time to the one
    // focused next. The counter's value when let go; nullopt when it never got there.
    std::optional<std::uint64_t> hold(const std::string& counter,
                                      std::chrono::seconds span = kFocusSpan,
                                      std::uint64_t at_least = kCreditedAtLeast) {
        const auto end = std::chrono::steady_clock::now() + span;
        const auto from = state().value(counter, std::uint64_t{0});
        std::uint64_t now = from;
        const bool credited = poll(
            [&] {
                now = state().value(counter, std::uint64_t{0});
                return now >= from + at_least && std::chrono::steady_clock::now() >= end;
            },
            span + std::chrono::seconds(60));
        if (!credited) return std::nullopt;
        return now;
    }

  private:
    static std::vector<std::string> with_port(std::vector<std::string> env, int port) {
        env.push_back("QTWEBENGINE_REMOTE_DEBUGGING=127.0.0.1:" + std::to_string(port));
        return env;
    }

    // Each reading is a round trip through the page: a few a second are plenty.
    static bool poll(const std::function<bool()>& ok, std::chrono::milliseconds limit) {
        return support::eventually(ok, limit, std::chrono::milliseconds(100));
    }

    int port_;
    Child process_;
    std::optional<itest::DevTools> page_;  // connected at the first reading
};

// Ends the program with SIGTERM; it must leave through its quit path.
inline void quit(Child& program) {
    const int status = program.signal_and_wait(SIGTERM);
    ASSERT_NE(status, -1) << "the program did not end on SIGTERM";
    EXPECT_TRUE(WIFEXITED(status))
        << "ended by signal " << WTERMSIG(status) << ", not by its quit path";
}

// A game, a chat and a browser window were each held in front until the tracker had credited
// them: the saved store keeps at least what had been credited when each was let go.
struct CreditedSeen {
    std::optional<std::uint64_t> game, chat, web;
};

inline void expect_each_of_three_credited(const TrackerState& got, const CreditedSeen& seen) {
    ASSERT_TRUE(seen.game) << "the tracker never credited the game window";
    ASSERT_TRUE(seen.chat) << "the tracker never credited the chat window";
    ASSERT_TRUE(seen.web) << "the tracker never credited the browser window";
    EXPECT_GE(got.gameSeconds, *seen.game);
    EXPECT_GE(got.chatSeconds, *seen.chat);
    EXPECT_GE(got.webSeconds, *seen.web);
    EXPECT_GE(got.gameSeconds, kCreditedAtLeast);
    EXPECT_GE(got.chatSeconds, kCreditedAtLeast);
    EXPECT_GE(got.webSeconds, kCreditedAtLeast);
}

}  // namespace corvexa::tracker::it
