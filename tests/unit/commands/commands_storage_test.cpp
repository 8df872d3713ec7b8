/*
 * Runs the storage commands end to end through call_command, with APPDATA pointed at a fresh
 * temporary directory so that each key becomes "<key>.json" under its Corvexa folder. The tests
 * check the JSON text that save, load and wipe answer with, that error texts come back unchanged,
 * and that refused arguments create no file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "commands/command_args.h"
#include "fakes/fake_app.h"
#include "support/command_call.h"
#include "support/files.h"

namespace corvexa {
namespace {

namespace fs = std::filesystem;

class StorageCommands : public ::testing::Test {
  protected:
    // The members are built before SetUp runs, so the guard for APPDATA and the temporary
    // directory both exist when the variable is overwritten.
    void SetUp() override { ::setenv("APPDATA", tmp_.path().c_str(), 1); }

    CommandOutput call(const std::string& name, const std::string& args) {
        return support::call_command(app, name, args);
    }
    std::string file(const std::string& name) const {
        // Reads the file for a key directly, without going through the commands.
        return support::read_text(tmp_ / "Corvexa" / name);
    }

    std::shared_ptr<fakes::FakeApp> app = std::make_shared<fakes::FakeApp>();
    support::EnvGuard appdata_{"APPDATA"};
    support::TempDir tmp_{"corvexa-storagecmd"};
};

TEST_F(StorageCommands, SaveLoadAndWipeAnswerAsThePageExpects) {
    auto out = call("storage_save", R"({"key": "stats", "value": {"b": 1, "a": [1.5, 2]}})");
    ASSERT_TRUE(out) << out.error();
    EXPECT_EQ(*out, "null");
    out = call("storage_load", R"({"key": "stats"})");
    ASSERT_TRUE(out) << out.error();
    // The loaded JSON comes back with its keys in a different order than they were saved ("a"
    // before "b"), and the number 2 keeps its integer form.
    EXPECT_EQ(*out, R"({"a":[1.5,2],"b":1})");

    out = call("storage_save", R"({"key": "n", "value": null})");
    ASSERT_TRUE(out);
    // A null value is still stored, as the literal text "null".
    EXPECT_EQ(file("n.json"), "null");

    out = call("storage_load", R"({"key": "never"})");
    ASSERT_TRUE(out);
    // A key that was never saved loads as null rather than failing.
    EXPECT_EQ(*out, "null");

    out = call("storage_wipe_all", "{}");
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, "null");
    out = call("storage_load", R"({"key": "stats"})");
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, "null");
}

TEST_F(StorageCommands, ErrorsPassThroughUnchanged) {
    // A file cut off after "{" makes the load fail with the parser's message.
    support::write_text(tmp_ / "Corvexa" / "bad.json", "{");
    auto out = call("storage_load", R"({"key": "bad"})");
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error().rfind("Parse error: ", 0), 0u) << out.error();

    // A directory occupying the path of "dir.json" makes the atomic replacement fail, and the
    // system's text is passed through unchanged.
    fs::create_directories(tmp_ / "Corvexa" / "dir.json" / "x");
    out = call("storage_save", R"({"key": "dir", "value": 1})");
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error(), "Atomic file replacement failed: Is a directory (os error 21)");
}

TEST_F(StorageCommands, RefusedArgumentsTouchNoFile) {
    auto out = call("storage_save", R"({"key": "k"})");
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error(), missing_argument_text("storage_save", "value"));
    out = call("storage_save", R"({"key": 5, "value": 1})");
    ASSERT_FALSE(out);
    EXPECT_NE(out.error().find("key"), std::string::npos);
    // A null key is refused, just like the numeric key above.
    out = call("storage_load", R"({"key": null})");
    ASSERT_FALSE(out);
    // Neither refused save created a file for its key.
    EXPECT_FALSE(fs::exists(tmp_ / "Corvexa" / "k.json"));
    EXPECT_FALSE(fs::exists(tmp_ / "Corvexa" / "5.json"));
}

}  // namespace
}  // namespace corvexa
