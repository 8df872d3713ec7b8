/*
 * Checks that StateRegistry holds one value per type. A second manage of a type already held
 * fails, its error names that type, and try_get still returns the first value. A type never
 * registered reads as null.
 */
#include "shell/api/state_registry.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvexa::shell {
namespace {

struct Manager {
    int id;
};

TEST(StateRegistry, RefusesASecondValueOfOneTypeAndKeepsTheFirst) {
    StateRegistry reg;
    auto first = std::make_shared<Manager>(Manager{1});
    ASSERT_TRUE(reg.manage(first));
    auto again = reg.manage(std::make_shared<Manager>(Manager{2}));
    ASSERT_FALSE(again);
    // The type named is the shared_ptr itself, spelled out with its anonymous namespace.
    EXPECT_EQ(again.error(),
              "state for type 'std::shared_ptr<corvexa::shell::(anonymous namespace)::Manager>' is "
              "already being managed");
    const auto* got = reg.try_get<std::shared_ptr<Manager>>();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ((*got)->id, 1);
    // Another type is its own slot; an unregistered type is absent.
    EXPECT_TRUE(reg.manage(7));
    // Registering an int did not make a double present.
    EXPECT_EQ(reg.try_get<double>(), nullptr);
}

}  // namespace
}  // namespace corvexa::shell
