// The focused window of a sway layout tree.
#include "platform/linux/wayland/sway_foreground.h"

#include <gtest/gtest.h>

#include <string>

namespace corvexa::platform::linux_desktop {
namespace {

// A tree as sway gives it, cut to what matters: an output, a workspace, a split container with
// a tiled view, and a floating view.
std::string tree(const std::string& focused_id, const std::string& tiled_name = "\"hello one\"") {
    auto f = [&](const char* id) { return focused_id == id ? "true" : "false"; };
    return std::string(R"({"id":1,"type":"root","name":"root","focused":)") + f("1") +
           R"(,"nodes":[{"id":3,"type":"output","name":"HEADLESS-1","focused":)" + f("3") +
           R"(,"nodes":[{"id":4,"type":"workspace","name":"1","focused":)" + f("4") +
           R"(,"nodes":[{"id":7,"type":"con","name":null,"focused":)" + f("7") +
           R"(,"nodes":[{"id":5,"type":"con","name":)" + tiled_name + R"(,"pid":4242,"focused":)" +
           f("5") +
           R"(,"nodes":[]}]}],"floating_nodes":[{"id":6,"type":"floating_con","name":"float","pid":77,"focused":)" +
           f("6") + R"(,"nodes":[]}]}]}]})";
}

TEST(SwayTree, TheFocusedViewIsTheWindow) {
    struct Case {
        std::string json;
        std::optional<std::int64_t> id;
        std::string name;
        std::uint32_t pid;
    } cases[] = {
        {tree("5"), 5, "hello one", 4242},
        {tree("6"), 6, "float", 77},
        // A view without a title yet.
        {tree("5", "null"), 5, "", 4242},
        // Invalid UTF-8 in one title does not lose the tree.
        {tree("5", "\"caf\xE9\""), 5, "caf\xEF\xBF\xBD", 4242},
        // The focus on a workspace, an output or a split container: no window.
        {tree("4"), std::nullopt, "", 0},
        {tree("3"), std::nullopt, "", 0},
        {tree("7"), std::nullopt, "", 0},
        {tree("none"), std::nullopt, "", 0},
        {"not json", std::nullopt, "", 0},
        {R"({"id":9,"focused":true,"name":"x","pid":-1})", 9, "x", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto w = focused_sway_window(c.json);
        ASSERT_EQ(w.has_value(), c.id.has_value());
        if (!w) continue;
        EXPECT_EQ(w->id, *c.id);
        EXPECT_EQ(w->name, c.name);
        EXPECT_EQ(w->pid, c.pid);
    }
}

}  // namespace
}  // namespace corvexa::platform::linux_desktop
