// The command table: every row of the program's declares what the page sends; a row's
// declaration is its decoding, in order, before the body; the listing shows it.
#include "commands/command_table.h"

#include <gtest/gtest.h>

#include <set>

#include "commands/command_row.h"
#include "fakes/fake_app.h"

namespace corvexa {
namespace {

TEST(ProgramTable, EveryRowDeclaresTheArgumentsThePageSends) {
    std::set<std::string> names;
    for (const CommandDef& def : command_table().all()) {
        EXPECT_TRUE(names.insert(def.name).second) << def.name << " is declared twice";
        ASSERT_TRUE(def.args.has_value())
            << def.name
            << ": its row was made from a bare body, so neither its decoding nor the hostile-input "
               "test (which reads `corvexa --command-table`) knows what it takes. Write the row "
               "with command() and declare its arguments in takes().";
        std::set<std::string> keys;
        for (const ArgSpec& a : *def.args) {
            EXPECT_FALSE(a.key.empty()) << def.name;
            EXPECT_TRUE(keys.insert(a.key).second) << def.name << " declares " << a.key << " twice";
            // The page's `app` and `state` keys are ignored: the shell injects those values.
            EXPECT_NE(a.key, "app") << def.name;
            EXPECT_NE(a.key, "state") << def.name;
        }
    }
}

// The bridge puts a call on a storage entry into that entry's lane by the argument its row
// declares as naming it; a row without one would put every call of its command in one lane,
// and one that named two would leave the bridge to guess.
TEST(ProgramTable, EveryRowOnAStorageEntryNamesItByOneTextArgument) {
    for (const CommandDef& def : command_table().all()) {
        ASSERT_TRUE(def.args.has_value()) << def.name;
        int naming = 0;
        for (const ArgSpec& a : *def.args) {
            if (!a.names_entry) continue;
            ++naming;
            EXPECT_EQ(a.kind, ArgKind::Text) << def.name;
            EXPECT_FALSE(a.optional) << def.name;
        }
        EXPECT_EQ(naming, def.acts == ActsOn::StorageEntry ? 1 : 0) << def.name;
    }
}

using Counter = std::shared_ptr<int>;

struct CommandRows : ::testing::Test {
    std::shared_ptr<fakes::FakeApp> app = std::make_shared<fakes::FakeApp>();
    int body_runs = 0;
    // Text, then the shared state, then an optional number: the order the body takes them.
    CommandDef row =
        command("row", Runs::Call, ActsOn::Tracker, Answer::String,
                takes(arg::text("a"), arg::state<Counter>(), arg::optional_u64("n")),
                [this](const shell::AppHandlePtr& handle, const std::string& a, const Counter& c,
                       std::optional<std::uint64_t> n) -> CommandOutput {
                    ++body_runs;
                    EXPECT_EQ(handle, app);
                    return json_string(a + " " + std::to_string(*c) + " " +
                                       (n ? std::to_string(*n) : "none"));
                });

    CommandOutput call(const char* args) {
        shell::InvokePayload payload = Json::parse(args);
        CommandContext ctx{app, CommandArgs("row", payload)};
        return row.body(ctx);
    }
};

TEST_F(CommandRows, DecodeTheDeclaredArgumentsInOrderBeforeTheBody) {
    const std::string refused_a =
        "invalid argument a for command row: expected a string, found integer 1";
    const std::string refused_n =
        "invalid argument n for command row: -1 is out of range for an unsigned 64-bit integer";
    // Before the state is registered: the first failing argument in order is the answer.
    EXPECT_EQ(call(R"({"a":1,"n":-1})").error(), refused_a);
    EXPECT_EQ(call(R"({"a":"x","n":-1})").error(), state_not_managed_text("row"));
    EXPECT_EQ(call(R"({"n":3})").error(), missing_argument_text("row", "a"));
    EXPECT_EQ(body_runs, 0);

    ASSERT_TRUE(app->state().manage(std::make_shared<int>(7)));
    const struct {
        const char* args;
        std::string answer;  // the JSON text, or "!" + the refusal
    } cases[] = {
        {R"({"a":1,"n":-1})", "!" + refused_a},
        {R"({"a":"x","n":-1})", "!" + refused_n},
        {R"({"a":"x","n":5.0})",
         "!invalid argument n for command row: expected an unsigned 64-bit integer, found "
         "floating-point number 5.0"},
        {R"({"a":"x"})", R"("x 7 none")"},
        {R"({"a":"x","n":null})", R"("x 7 none")"},
        {R"({"n":5,"a":"y","state":"ignored","app":1})", R"("y 7 5")"},
    };
    for (const auto& c : cases) {
        auto out = call(c.args);
        EXPECT_EQ(out ? *out : "!" + out.error(), c.answer) << c.args;
    }
    EXPECT_EQ(body_runs, 3);
}

TEST(CommandListing, ShowsEachRowsPageArgumentsInDecodingOrderAndItsAnswer) {
    std::vector<CommandDef> defs;
    defs.push_back(
        command("first", Runs::Task, ActsOn::MediaSession, Answer::Boolean,
                takes(arg::state<Counter>(), arg::u8("volume"), arg::optional_text("name")),
                [](const Counter&, std::uint8_t, const std::optional<std::string>&) {
                    return answer_boolean(true);
                }));
    defs.push_back(command("second", Runs::Call, ActsOn::Program, Answer::None, takes(),
                           [] { return answer_null(); }));
    defs.push_back({"bare", Runs::Call, ActsOn::Program,
                    [](CommandContext&) -> CommandOutput { return answer_null(); }});
    EXPECT_EQ(
        command_table_json(CommandTable(std::move(defs))),
        R"([{"name":"first","runs":"task","args":[{"key":"volume","kind":"u8","optional":false},)"
        R"({"key":"name","kind":"text","optional":true}],"answer":"boolean"},)"
        R"({"name":"second","runs":"call","args":[],"answer":"none"},)"
        R"({"name":"bare","runs":"call","args":null,"answer":"any"}])");
}

}  // namespace
}  // namespace corvexa
