// The foreground probe against a real X server with a window manager: titles, pids and
// image names of real windows, the idle time, and no window at all. Every behaviour holds in
// each of the probe's ways of learning the answers: kept from the server's events (the
// program's), without the SYNC alarms (the idle time asked every time), and every question
// asked every time.
#include "platform/linux/x11/x11_foreground.h"

#include <gtest/gtest.h>
#include <time.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iomanip>
#include <limits>
#include <sstream>

#include "it_support.h"
#include "tracker/categorizer.h"

namespace corvexa::tracker::it {
namespace {

using platform::ActiveWindowInfo;
using platform::linux_desktop::X11ForegroundProbe;

struct Mode {
    const char* name;
    X11ForegroundProbe::Options options;
};
const Mode kModes[] = {
    {"events", {}},
    {"without_sync", {true, false, {}}},
    {"round_trips", {false, false, {}}},
};

void PrintTo(const Mode& mode, std::ostream* os) {
    *os << mode.name;
}

class X11Foreground : public ::testing::TestWithParam<Mode> {
  protected:
    X11ForegroundProbe probe{GetParam().options};
};

INSTANTIATE_TEST_SUITE_P(Ways, X11Foreground, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.name); });

// The snapshot once the given process's window is in front.
ActiveWindowInfo front_snapshot(X11ForegroundProbe& probe, pid_t pid) {
    ActiveWindowInfo info;
    eventually([&] {
        info = platform::query_active_window(probe, 120);
        return info.pid == static_cast<std::uint32_t>(pid);
    });
    return info;
}

// A connection of the test's own, changing what the probe must see as another client would.
// Every change has been done by the server when the call returns.
class Desk {
  public:
    Desk() {
        int screen_no = 0;
        c_ = xcb_connect(nullptr, &screen_no);
        if (xcb_connection_has_error(c_)) throw std::runtime_error("no X display");
        auto it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (int i = 0; i < screen_no; ++i) xcb_screen_next(&it);
        root_ = it.data->root;
    }
    ~Desk() { xcb_disconnect(c_); }
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    static xcb_window_t id(const TestWindow& w) {
        return static_cast<xcb_window_t>(std::stoul(w.id));
    }
    void set_name(xcb_window_t w, std::string_view utf8) {
        set(w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, utf8.data(), utf8.size());
    }
    void set_old_name(xcb_window_t w, std::string_view latin1) {
        set(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, latin1.data(), latin1.size());
    }
    void remove_name(xcb_window_t w) { remove(w, atom("_NET_WM_NAME")); }
    // The root's _NET_ACTIVE_WINDOW, as a window manager writes it (0: none).
    void set_active(xcb_window_t w) {
        set(root_, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, &w, 1);
    }
    void remove_active() { remove(root_, atom("_NET_ACTIVE_WINDOW")); }

  private:
    xcb_atom_t atom(const char* name) {
        auto* r = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(r);
        return a;
    }
    void set(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type, std::uint8_t format,
             const void* data, std::size_t count) {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, prop, type, format,
                            static_cast<std::uint32_t>(count), data);
        sync();
    }
    void remove(xcb_window_t w, xcb_atom_t prop) {
        xcb_delete_property(c_, w, prop);
        sync();
    }
    void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
};

// Asks MIT-SCREEN-SAVER and the root every time: what the server says right now.
X11ForegroundProbe::Options asking_every_time() {
    return {false, false, {}};
}

// The snapshot once it shows `ok`, or the last one tried.
ActiveWindowInfo snapshot_when(X11ForegroundProbe& probe,
                               const std::function<bool(const ActiveWindowInfo&)>& ok) {
    ActiveWindowInfo info;
    eventually([&] {
        info = platform::query_active_window(probe, 120);
        return ok(info);
    });
    return info;
}

TEST_P(X11Foreground, ReportsTheWindowInFrontOnePerCategory) {
    struct Case {
        const char* program;
        const char* title;
        AppCategory category;
    } cases[] = {
        {"telegram-desktop", "Saved Messages — Чаты", AppCategory::Chat},
        {"steam", "Steam", AppCategory::Game},
        {"code", "main.cpp - corvexa - Visual Studio Code", AppCategory::Work},
        {"firefox", "New Tab — Mozilla Firefox", AppCategory::Web},
    };
    std::vector<TestWindow> windows;
    for (const auto& c : cases) windows.push_back(open_window(c.program, c.title));
    // Focused in turn, and back again: the probe follows the focus.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < windows.size(); ++i) {
            activate(windows[i].id);
            const auto info = front_snapshot(probe, windows[i].process.pid());
            EXPECT_EQ(info.pid, static_cast<std::uint32_t>(windows[i].process.pid()));
            EXPECT_EQ(info.title, cases[i].title);
            EXPECT_EQ(info.appName, cases[i].program);
            EXPECT_TRUE(info.hasData);
            EXPECT_EQ(categorize_app(info.appName, info.title), cases[i].category)
                << cases[i].program;
        }
    }
}

TEST_P(X11Foreground, ThePidIsTheServersNotTheWindowsClaim) {
    TestWindow w = open_window("liar", "claims pid 1", {"--claim-pid", "1"});
    activate(w.id);
    const auto info = front_snapshot(probe, w.process.pid());
    EXPECT_EQ(info.pid, static_cast<std::uint32_t>(w.process.pid()));
    EXPECT_EQ(info.appName, "liar");
}

TEST_P(X11Foreground, TitlesOfTheOldPropertyAndLongTitles) {
    TestWindow old = open_window("oldapp", "caf\xE9 cr\xE8me", {"--latin1"});
    activate(old.id);
    EXPECT_EQ(front_snapshot(probe, old.process.pid()).title, "café crème");

    TestWindow longer = open_window("longtitle", std::string(600, 'x'));
    activate(longer.id);
    EXPECT_EQ(front_snapshot(probe, longer.process.pid()).title, std::string(511, 'x'));
}

TEST_P(X11Foreground, AProgramUnderWineIsNamedByItsOwnFile) {
    // Wine's loader runs the program and puts the program's path first in its arguments.
    struct Case {
        const char* loader;
        const char* argv0;
        const char* name;
    } cases[] = {
        {"wine64", "C:\\windows\\system32\\notepad.exe", "notepad.exe"},
        {"wine64-preloader", "/home/u/.wine/drive_c/Games/EldenRing/eldenring.exe",
         "eldenring.exe"},
    };
    for (const auto& c : cases) {
        TestWindow w = open_window(c.loader, "Untitled - Notepad", {}, c.argv0);
        activate(w.id);
        const auto info = front_snapshot(probe, w.process.pid());
        EXPECT_EQ(info.appName, c.name) << c.argv0;
    }
    // Anything else keeps its executable's name, whatever it was started as.
    TestWindow plain = open_window("xlogo", "plain", {}, "C:\\other.exe");
    activate(plain.id);
    EXPECT_EQ(front_snapshot(probe, plain.process.pid()).appName, "xlogo");
}

TEST_P(X11Foreground, ARealClient) {
    Child xterm = spawn({"xterm", "-T", "xterm under test", "-e", "sleep", "60"});
    std::string id;
    ASSERT_TRUE(eventually(
        [&] {
            Child search = spawn({"xdotool", "search", "--sync", "--name", "xterm under test"});
            id = search.read_line(std::chrono::seconds(5));
            return !id.empty();
        },
        std::chrono::seconds(15)));
    activate(id);
    const auto info = front_snapshot(probe, xterm.pid());
    EXPECT_EQ(info.title, "xterm under test");
    EXPECT_EQ(info.appName, "xterm");
}

TEST_P(X11Foreground, IdleTimeGrowsWithoutInputAndResetsOnInput) {
    ASSERT_EQ(run({"xdotool", "mousemove", "10", "10"}), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    auto idle = platform::query_active_window(probe, 2);
    EXPECT_GE(idle.idleSeconds, 2u);
    EXPECT_TRUE(idle.isIdle);
    EXPECT_FALSE(platform::query_active_window(probe, 120).isIdle);
    ASSERT_EQ(run({"xdotool", "mousemove", "200", "200"}), 0);
    auto active = platform::query_active_window(probe, 2);
    EXPECT_EQ(active.idleSeconds, 0u);
    EXPECT_FALSE(active.isIdle);
}

TEST_P(X11Foreground, FollowsTheTitleOfTheWindowInFront) {
    Desk desk;
    TestWindow w = open_window("mailer", "Inbox — Mail");
    activate(w.id);
    const auto pid = static_cast<std::uint32_t>(front_snapshot(probe, w.process.pid()).pid);
    const xcb_window_t id = Desk::id(w);
    struct Change {
        const char* what;
        std::function<void()> apply;
        std::string title;
    } changes[] = {
        {"new name", [&] { desk.set_name(id, "Inbox (3) — Mail"); }, "Inbox (3) — Mail"},
        {"long new name", [&] { desk.set_name(id, std::string(600, 'y')); }, std::string(511, 'y')},
        {"new name gone: the old one", [&] { desk.remove_name(id); }, "other"},
        {"old name changed", [&] { desk.set_old_name(id, "caf\xE9"); }, "café"},
        {"new name again", [&] { desk.set_name(id, "Чат"); }, "Чат"},
        {"empty new name", [&] { desk.set_name(id, ""); }, ""},
    };
    for (const auto& change : changes) {
        change.apply();
        const auto info =
            snapshot_when(probe, [&](const auto& i) { return i.title == change.title; });
        EXPECT_EQ(info.title, change.title) << change.what;
        EXPECT_EQ(info.pid, pid) << change.what;
        EXPECT_EQ(info.appName, "mailer") << change.what;
        EXPECT_TRUE(info.hasData) << change.what;
    }
}

TEST_P(X11Foreground, FollowsTheActiveWindowTheDesktopNames) {
    Desk desk;
    TestWindow alpha = open_window("alpha", "Alpha");
    TestWindow beta = open_window("beta", "Beta");
    activate(alpha.id);
    front_snapshot(probe, alpha.process.pid());
    struct Step {
        const char* what;
        std::function<void()> apply;
        const TestWindow* front;  // null: no window in front
        const char* title;
        const char* name;
    } steps[] = {
        {"another window named", [&] { desk.set_active(Desk::id(beta)); }, &beta, "Beta", "beta"},
        {"property removed", [&] { desk.remove_active(); }, nullptr, "", ""},
        {"named again", [&] { desk.set_active(Desk::id(alpha)); }, &alpha, "Alpha", "alpha"},
        {"none named", [&] { desk.set_active(XCB_WINDOW_NONE); }, nullptr, "", ""},
        {"back to the other", [&] { desk.set_active(Desk::id(beta)); }, &beta, "Beta", "beta"},
    };
    for (const auto& step : steps) {
        step.apply();
        const std::uint32_t pid =
            step.front ? static_cast<std::uint32_t>(step.front->process.pid()) : 0;
        const auto info = snapshot_when(probe, [&](const auto& i) { return i.pid == pid; });
        EXPECT_EQ(info.pid, pid) << step.what;
        EXPECT_EQ(info.title, step.title) << step.what;
        EXPECT_EQ(info.appName, step.name) << step.what;
        EXPECT_EQ(info.hasData, step.front != nullptr) << step.what;
    }
}

TEST_P(X11Foreground, AWindowDestroyedInFrontLeavesNothingOfItBehind) {
    Desk desk;
    TestWindow keeper = open_window("keeper", "Keeper");
    TestWindow goner = open_window("goner", "Going");
    activate(keeper.id);
    front_snapshot(probe, keeper.process.pid());
    // The desktop names a window in front and keeps naming it after it is gone (a window
    // manager that is slow to notice, or none): what the server says of it then is all.
    desk.set_active(Desk::id(goner));
    EXPECT_EQ(front_snapshot(probe, goner.process.pid()).title, "Going");
    goner.process.stop();
    // Not even the pid: the server's client ids would name whoever holds the dead client's
    // slot now (here the probe below, connected just after).
    X11ForegroundProbe server{asking_every_time()};
    const auto told = snapshot_when(server, [](const auto& i) { return !i.hasData; });
    EXPECT_EQ(told.title, "") << "the window manager named another window";
    EXPECT_EQ(told.pid, 0u);
    const auto info = snapshot_when(probe, [](const auto& i) { return !i.hasData; });
    EXPECT_EQ(info.title, "");
    EXPECT_EQ(info.pid, 0u);
    EXPECT_EQ(info.appName, "");
    // And the next window named is read afresh.
    desk.set_active(Desk::id(keeper));
    EXPECT_EQ(front_snapshot(probe, keeper.process.pid()).title, "Keeper");
}

TEST_P(X11Foreground, SnapshotsFromSeveralThreadsAtOnce) {
    Desk desk;
    TestWindow w = open_window("busy", "one");
    activate(w.id);
    const auto pid = static_cast<std::uint32_t>(w.process.pid());
    front_snapshot(probe, w.process.pid());
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back([&] {
            while (!stop.load()) {
                const auto info = platform::query_active_window(probe, 120);
                if (info.pid != pid || info.appName != "busy" ||
                    (info.title != "one" && info.title != "two"))
                    ++wrong;
            }
        });
    for (int i = 0; i < 40; ++i) desk.set_name(Desk::id(w), i % 2 ? "one" : "two");
    stop = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(snapshot_when(probe, [](const auto& i) { return i.title == "one"; }).title, "one");
}

// The second a snapshot shows, at which the probe's alarms sit.
constexpr std::int64_t kSecondMs = 1000;

// How far behind the moment it is read the server's count can be: the server counts whole
// milliseconds of the monotonic clock, or of the kernel's coarse one where that ticks at
// least every millisecond, which trails by up to a tick (two when one comes late).
double server_count_lag_ms() {
    timespec res{};
    if (clock_getres(CLOCK_MONOTONIC_COARSE, &res) == 0 && res.tv_sec == 0 &&
        res.tv_nsec <= 1'000'000)
        return 1.0 + 2.0 * static_cast<double>(res.tv_nsec) / 1e6;
    return 1.0;
}

// Judges a probe's idle time against the server's count on the milliseconds. The screen saver
// (asked every time) is read just before and just after the probe, each call timed on the
// steady clock, the one the server counts on:
//  - A count S the server made within a call [a0, a1] puts its count at a moment t of the
//    probe's call [b0, b1] within [S + (b0 - a1), S + lag + (b1 - a0)), lag being how far the
//    count trails the moment it is read; the count just after bounds it the same way, and the
//    tighter of each pair holds.
//  - The probe follows the count from one reading of it, taken at the midpoint of its
//    question and answer: up to half that round trip off, and up to `lag` behind like any
//    count; the round trip lay within one of the probe's calls since the input after which it
//    read the count afresh, the longest of which bounds it. It rounds to the millisecond.
// A correct clock reads within (low, high]; one off by more than high - low fails.
// Under the second the probe keeps its reading across input that fires no alarm (input
// within the second): it may then read more than the server, never less; and it holds at
// 999 ms until the server's alarm at the second has reached it.
class IdleJudge {
  public:
    IdleJudge(X11ForegroundProbe& probe, X11ForegroundProbe& saver)
        : probe_(probe), saver_(saver) {}

    struct Reading {
        std::int64_t ours = 0;  // the probe's milliseconds since the last input
        double low = 0, high = 0;
        std::int64_t before = 0, after = 0;  // the screen saver's
        double longest_call = 0;  // ms, of the calls in which the probe may have read the count

        bool ok() const { return static_cast<double>(ours) > low && ours <= high; }
        double uncertainty() const { return high - low; }
        std::uint64_t seconds() const { return static_cast<std::uint64_t>(ours / kSecondMs); }
        std::string text() const {
            std::ostringstream os;
            os << std::fixed << std::setprecision(2) << ours << " ms, where a correct clock reads ("
               << low << ", " << high << "] ms; the screen saver read " << before
               << " ms before and " << after << " ms after, the probe's longest call took "
               << longest_call << " ms";
            return os.str();
        }
    };

    // After input the test gave (done when the call returns).
    void input() {
        // Input when the probe read a second or more fires its alarm, and the count is read
        // afresh; input within the second fires none.
        counted_since_input_ = !last_ || *last_ >= kSecondMs;
        if (counted_since_input_) longest_ = {};
    }

    // The probe's idle time judged; none when the probe or the screen saver could not tell.
    std::optional<Reading> read() {
        const Timed a = timed(saver_), b = timed(probe_), c = timed(saver_);
        longest_ = std::max(longest_, b.t1 - b.t0);
        if (!a.ms || !b.ms || !c.ms) return std::nullopt;
        last_ = *b.ms;
        auto ms = [](std::chrono::steady_clock::duration d) {
            return std::chrono::duration<double, std::milli>(d).count();
        };
        static const double lag = server_count_lag_ms();
        // The server's count at the moment the probe read it lies within [lo, hi).
        const double lo = std::max(static_cast<double>(*a.ms) + ms(b.t0 - a.t1),
                                   static_cast<double>(*c.ms) - ms(c.t1 - b.t0));
        const double hi = std::min(static_cast<double>(*a.ms) + lag + ms(b.t1 - a.t0),
                                   static_cast<double>(*c.ms) + lag - ms(c.t0 - b.t1));
        const double half_call = ms(longest_) / 2;
        constexpr double kRounding = 0.501;  // to the nearest ms, of whole microseconds
        Reading r;
        r.ours = *b.ms;
        r.low = lo - lag - half_call - kRounding;
        r.high = hi + half_call + kRounding;
        r.before = *a.ms;
        r.after = *c.ms;
        r.longest_call = ms(longest_);
        if (r.ours < kSecondMs) {
            // Held at 999 ms until the alarm at the second has reached the probe.
            r.low = std::min(r.low, static_cast<double>(kSecondMs - 2));
            // Counted from before input within the second: more than the server, never less.
            if (!counted_since_input_) r.high = static_cast<double>(kSecondMs - 1);
        }
        return r;
    }

  private:
    struct Timed {
        std::optional<std::int64_t> ms;
        std::chrono::steady_clock::time_point t0, t1;
    };
    static Timed timed(X11ForegroundProbe& p) {
        Timed t;
        t.t0 = std::chrono::steady_clock::now();
        const auto ticks = p.read_foreground().ticks;
        t.t1 = std::chrono::steady_clock::now();
        // The count is 32 bits of milliseconds: the difference is taken modulo it.
        if (ticks) t.ms = static_cast<std::uint32_t>(ticks->now - ticks->last_input);
        return t;
    }

    X11ForegroundProbe& probe_;
    X11ForegroundProbe& saver_;
    // The longest of the probe's calls since the input after which it read the count afresh.
    std::chrono::steady_clock::duration longest_{};
    // The probe has read the count after the last input (one not yet read reads it first).
    bool counted_since_input_ = true;
    std::optional<std::int64_t> last_;  // the probe's last reading
};

TEST_P(X11Foreground, IdleSecondsAgreeWithTheScreenSaverAcrossTheSecond) {
    X11ForegroundProbe saver{asking_every_time()};
    IdleJudge judge(probe, saver);
    std::string disagreement;
    auto agree = [&]() -> std::uint64_t {
        const auto r = judge.read();
        if (!r) {
            if (disagreement.empty()) disagreement = "no idle time";
            return 0;
        }
        if (!r->ok() && disagreement.empty()) disagreement = r->text();
        return r->seconds();
    };
    // Whatever the idle time is as the test begins; the probe's connection is opened here, so
    // that the time this takes is no part of the later readings' uncertainty.
    agree();
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(run({"xdotool", "mousemove", "--sync", std::to_string(10 + round * 100), "10"}),
                  0);
        judge.input();
        EXPECT_EQ(agree(), 0u) << "right after input";
        // Through the first second without input and into the third.
        std::uint64_t ours = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (ours < 2 && std::chrono::steady_clock::now() < end) ours = agree();
        EXPECT_EQ(disagreement, "") << "round " << round;
        EXPECT_EQ(ours, 2u) << "round " << round;
    }
    // Input that keeps coming, less than a second apart, for longer than a second: only the
    // first of it ends an idle second, and none may let the idle time grow.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
        ASSERT_EQ(run({"xdotool", "mousemove", "--sync", std::to_string(300 + i % 2 * 50), "40"}),
                  0);
        judge.input();
        for (int j = 0; j < 20; ++j) agree();
    }
    EXPECT_EQ(disagreement, "") << "input every few hundred milliseconds";
}

// The judgement above fails a clock that is off by a good deal less than a second: the probe's
// clock is made to lag, or to run ahead, after it has read the count.
TEST(X11ForegroundIdleClock, TheScreenSaverCheckCatchesAClockOffBy50Ms) {
    constexpr std::int64_t kOffMs = 50;
    // A reading less certain may judge such a clock either way; one this certain, only wrong.
    constexpr double kCertainMs = kOffMs / 2.0;
    const struct {
        const char* what;
        std::int64_t skew_ms;
        const char* x;  // where the input moves the pointer
    } cases[] = {{"lags", -kOffMs, "70"}, {"runs ahead", kOffMs, "90"}};
    for (const auto& c : cases) {
        std::atomic<std::int64_t> skew_ms{0};
        X11ForegroundProbe probe{{true, true, [&] {
                                      return std::chrono::steady_clock::now() +
                                             std::chrono::milliseconds(skew_ms.load());
                                  }}};
        X11ForegroundProbe saver{asking_every_time()};
        IdleJudge judge(probe, saver);
        ASSERT_TRUE(judge.read()) << "the connections opened";
        ASSERT_EQ(run({"xdotool", "mousemove", "--sync", c.x, "70"}), 0);
        judge.input();
        // Past the second the probe has read the count after the alarm, on the true clock.
        std::optional<IdleJudge::Reading> r;
        ASSERT_TRUE(eventually(
            [&] {
                r = judge.read();
                return r && (!r->ok() || r->ours >= 1200);
            },
            std::chrono::seconds(10)))
            << c.what;
        ASSERT_TRUE(r->ok()) << c.what << " before it was made to: " << r->text();
        skew_ms = c.skew_ms;
        // Readings until one is certain enough; under load most may not be.
        double least = std::numeric_limits<double>::infinity();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool judged = false;
        while (!judged && std::chrono::steady_clock::now() < end) {
            r = judge.read();
            ASSERT_TRUE(r) << c.what;
            least = std::min(least, r->uncertainty());
            if (r->uncertainty() > kCertainMs) continue;
            judged = true;
            EXPECT_FALSE(r->ok()) << "a clock that " << c.what << " by " << kOffMs
                                  << " ms was judged right: " << r->text();
        }
        EXPECT_TRUE(judged) << "no reading in 10 s was certain to " << kCertainMs
                            << " ms (the most certain: " << least
                            << " ms): the machine is too busy to tell";
    }
}

TEST(X11ForegroundIdleClock, BetweenAlarmsTheIdleTimeRunsOnTheLocalClock) {
    std::atomic<std::int64_t> skew_ms{0};
    X11ForegroundProbe probe{{true, true, [&] {
                                  return std::chrono::steady_clock::now() +
                                         std::chrono::milliseconds(skew_ms.load());
                              }}};
    X11ForegroundProbe saver{asking_every_time()};
    auto ms = [](X11ForegroundProbe& p) { return p.read_foreground().ticks.value().now; };
    ASSERT_EQ(run({"xdotool", "mousemove", "--sync", "30", "30"}), 0);
    // Input stopped a second ago: the server's alarm says so.
    ASSERT_TRUE(eventually([&] { return ms(probe) >= 1200; }, std::chrono::seconds(10)));
    // Minutes without input, and the 32-bit count wrapping after 49.7 days of them.
    const std::int64_t skews[] = {5 * 60 * 1000, 50LL * 24 * 3600 * 1000};
    for (const std::int64_t skew : skews) {
        skew_ms = skew;
        const std::uint32_t before = ms(saver);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::uint32_t ours = ms(probe);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::uint32_t after = ms(saver);
        auto seconds = [&](std::uint32_t server_ms) {
            return static_cast<std::uint32_t>(server_ms + skew) / 1000u;
        };
        EXPECT_LE(seconds(before), ours / 1000u) << skew;
        EXPECT_LE(ours / 1000u, seconds(after)) << skew;
    }
    // Input resets it, whatever the clock says.
    ASSERT_EQ(run({"xdotool", "mousemove", "--sync", "60", "60"}), 0);
    EXPECT_EQ(ms(probe) / 1000u, 0u);
}

TEST_P(X11Foreground, NoWindowInFront) {
    {
        TestWindow w = open_window("brief", "going away");
        activate(w.id);
        front_snapshot(probe, w.process.pid());
    }
    ActiveWindowInfo info;
    EXPECT_TRUE(eventually([&] {
        info = platform::query_active_window(probe, 120);
        return !info.hasData;
    })) << "still in front: "
        << info.title;
    EXPECT_EQ(info.pid, 0u);
    EXPECT_EQ(info.title, "");
}

TEST_P(X11Foreground, WithoutADisplayEverythingStaysEmpty) {
    const std::string display = env_or_throw("DISPLAY");
    ::setenv("DISPLAY", ":9999", 1);
    const auto info = platform::query_active_window(probe, 0);
    ::setenv("DISPLAY", display.c_str(), 1);
    EXPECT_FALSE(info.hasData);
    EXPECT_FALSE(info.isIdle) << "the idle time could not be read";
    EXPECT_EQ(info.idleSeconds, 0u);
}

}  // namespace
}  // namespace corvexa::tracker::it
