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
    EXPECT_TRUE(n.try_take());
    EXPECT_FALSE(n.try_take());  // the burst was one permit
    EXPECT_FALSE(n.wait_until(std::chrono::steady_clock::now() + 10ms));
}

TEST(Notifier, WakesAWaiterFromAnotherThread) {
    Notifier n;
    std::thread t([&] { n.notify_one(); });
    EXPECT_TRUE(n.wait_until(std::chrono::steady_clock::now() + 10s));
    t.join();
}

}  // namespace
}  // namespace corvexa::runtime
