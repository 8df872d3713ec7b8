#include "runtime/notifier.h"

#include <gtest/gtest.h>

#include <thread>

namespace corvexa::runtime {
namespace {

using namespace std::chrono_literals;

TEST(Notifier, KeepsOnePermitForALaterWaiterAndMergesABurst) {
    Notifier n;
    n.notify_one();
    n.notify_one();
    n.notify_one();
    // The permit was kept for a waiter that came later: it returns at once, well before the
    // deadline would end it.
    EXPECT_TRUE(n.wait_until(std::chrono::steady_clock::now() + 10s));
    EXPECT_FALSE(
        n.wait_until(std::chrono::steady_clock::now() + 10ms));  // the burst was one permit
}

TEST(Notifier, WakesAWaiterFromAnotherThread) {
    Notifier n;
    std::thread t([&] { n.notify_one(); });
    EXPECT_TRUE(n.wait_until(std::chrono::steady_clock::now() + 10s));
    t.join();
}

}  // namespace
}  // namespace corvexa::runtime
