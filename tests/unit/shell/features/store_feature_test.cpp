// The page's commands on the key-value stores: their order and their arguments.
#include "shell/features/store_feature.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell/features/shell_features.h"
#include "shell_test_support.h"
#include "store_folder.h"

namespace corvexa::shell {
namespace {

namespace fs = std::filesystem;
using testing::make_call;
using testing::StoreTest;

// Through the page's commands: calls run in the order they arrived, even though they are
// carried out away from the caller's thread.
TEST_F(StoreTest, PageCallsRunInArrivalOrder) {
    // Only the four store commands are granted, and only for "main", so any other command would be
    // refused.
    context::PermissionGrant grant;
    for (const char* c :
         {"shell:store.load", "shell:store.get", "shell:store.set", "shell:store.save"})
        grant.allowed.push_back({c, "main"});
    // The stores are rooted in the fixture's own temporary folder.
    ShellFeatures f(grant, {std::make_shared<KeyValueStores>(folder), false, {}});

    // Load answers the store's resource id (rid) as JSON text; every later call names the store by
    // that id.
    auto load = make_call("shell:store.load", {{"path", "order.json"}, {"autoSave", false}});
    f.handle(load.call, "main");
    auto loaded = load.responder->wait();
    ASSERT_TRUE(loaded && loaded->ok) << (loaded ? loaded->text : "no answer");
    const Json rid = Json::parse(loaded->text);
    ASSERT_TRUE(rid.is_number_unsigned());

    std::vector<testing::Call> calls;
    // 200 sets of "v" to 0..199, with a save after every tenth set (i = 0, 10, ..., 190, so 20
    // saves), queue 220 calls before the three final calls.
    for (int i = 0; i < 200; ++i) {
        calls.push_back(make_call("shell:store.set", {{"rid", rid}, {"key", "v"}, {"value", i}}));
        if (i % 10 == 0) calls.push_back(make_call("shell:store.save", {{"rid", rid}}));
    }
    calls.push_back(make_call("shell:store.get", {{"rid", rid}, {"key", "v"}}));
    calls.push_back(make_call("shell:store.save", {{"rid", rid}}));
    calls.push_back(make_call("shell:store.get", {{"rid", rid}, {"key", "missing"}}));
    // All calls are handed over first and awaited later, so any reordering by the worker would
    // show in the answers below.
    for (auto& c : calls) f.handle(c.call, "main");
    // Waits up to five seconds for the queued work to finish before any answer is read.
    ASSERT_TRUE(f.flush(std::chrono::seconds(5)));
    for (auto& c : calls) {
        auto a = c.responder->wait();
        ASSERT_TRUE(a && a->ok) << c.call.command << ": " << (a ? a->text : "no answer");
    }
    // calls.size() - 3 is the get of "v"; it answers a [value, found] pair, and 199 proves that
    // every set ran before it in arrival order.
    EXPECT_EQ(calls[calls.size() - 3].responder->wait()->text, "[199,true]");
    // A key that was never set answers [null,false].
    EXPECT_EQ(calls.back().responder->wait()->text, "[null,false]");
    // The file holds the last set value, written there by the final save.
    EXPECT_EQ(read_json("order.json"), (Json{{"v", 199}}));
}

// Calls run_store_command directly, without ShellFeatures, so the grant plays no part and only
// argument checks can refuse.
TEST_F(StoreTest, PageCallsWithBadArgumentsAreRefused) {
    auto stores = std::make_shared<KeyValueStores>(folder);
    auto loaded = make_call("shell:store.load", {{"path", "x.json"}});
    // A store is loaded first so that at least one exists while the bad calls below run.
    run_store_command(*stores, loaded.call);
    ASSERT_TRUE(loaded.responder->wait()->ok);
    // Each case breaks one argument: path missing or not a string, autoSave not a bool, rid
    // missing, negative, fractional or a string, key missing or not a string.
    const Json cases[] = {
        {{"command", "shell:store.load"}, {"args", Json::object()}},
        {{"command", "shell:store.load"}, {"args", {{"path", 3}}}},
        {{"command", "shell:store.load"}, {"args", {{"path", "y.json"}, {"autoSave", "yes"}}}},
        {{"command", "shell:store.get"}, {"args", {{"key", "k"}}}},
        {{"command", "shell:store.get"}, {"args", {{"rid", -1}, {"key", "k"}}}},
        {{"command", "shell:store.get"}, {"args", {{"rid", 1.5}, {"key", "k"}}}},
        {{"command", "shell:store.get"}, {"args", {{"rid", 1}}}},
        {{"command", "shell:store.set"}, {"args", {{"rid", 1}, {"key", 2}, {"value", 1}}}},
        {{"command", "shell:store.save"}, {"args", {{"rid", "1"}}}},
    };
    for (const auto& c : cases) {
        auto call = make_call(c["command"], c["args"]);
        run_store_command(*stores, call.call);
        auto a = call.responder->wait();
        ASSERT_TRUE(a);
        EXPECT_FALSE(a->ok) << c.dump();
    }
    // The load refused for its non-bool autoSave must not have created y.json on disk.
    EXPECT_FALSE(fs::exists(folder / "y.json"));
}

}  // namespace
}  // namespace corvexa::shell
