#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "fakes/fake_app.h"
#include "commands/command_args.h"
#include "commands/command_table.h"

namespace corvexa {
namespace {

namespace fs = std::filesystem;

class StorageCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const char* v = std::getenv("APPDATA")) old_ = v;
        std::string tmpl = (fs::temp_directory_path() / "corvexa-storagecmd-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        tmp_ = tmpl;
        ::setenv("APPDATA", tmp_.c_str(), 1);
    }
    void TearDown() override {
        if (old_)
            ::setenv("APPDATA", old_->c_str(), 1);
        else
            ::unsetenv("APPDATA");
        fs::remove_all(tmp_);
    }

    CommandOutput call(const std::string& name, const std::string& args) {
        const CommandDef* def = command_table().find(name);
        EXPECT_NE(def, nullptr) << name;
        if (!def) return make_error("no such command");
        EXPECT_EQ(def->runs, Runs::Call);
        shell::InvokePayload payload = Json::parse(args);
        CommandContext ctx{app, CommandArgs(name, payload)};
        return def->body(ctx);
    }
    std::string file(const std::string& name) const {
        std::ifstream in(tmp_ / "Corvexa" / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    std::shared_ptr<fakes::FakeApp> app = std::make_shared<fakes::FakeApp>();
    fs::path tmp_;
    std::optional<std::string> old_;
};

TEST_F(StorageCommands, SaveLoadAndWipeAnswerAsThePageExpects) {
    auto out = call("storage_save", R"({"key": "stats", "value": {"b": 1, "a": [1.5, 2]}})");
    ASSERT_TRUE(out) << out.error();
    EXPECT_EQ(*out, "null");
    out = call("storage_load", R"({"key": "stats"})");
    ASSERT_TRUE(out) << out.error();
    EXPECT_EQ(*out, R"({"a":[1.5,2],"b":1})");

    out = call("storage_save", R"({"key": "n", "value": null})");
    ASSERT_TRUE(out);
    EXPECT_EQ(file("n.json"), "null");

    out = call("storage_load", R"({"key": "never"})");
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, "null");

    out = call("storage_wipe_all", "{}");
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, "null");
    out = call("storage_load", R"({"key": "stats"})");
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, "null");
}

TEST_F(StorageCommands, ErrorsPassThroughUnchanged) {
    fs::create_directories(tmp_ / "Corvexa");
    std::ofstream(tmp_ / "Corvexa" / "bad.json") << "{";
    auto out = call("storage_load", R"({"key": "bad"})");
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error().rfind("Parse error: ", 0), 0u) << out.error();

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
    out = call("storage_load", R"({"key": null})");
    ASSERT_FALSE(out);
    EXPECT_FALSE(fs::exists(tmp_ / "Corvexa" / "k.json"));
    EXPECT_FALSE(fs::exists(tmp_ / "Corvexa" / "5.json"));
}

}  // namespace
}  // namespace corvexa
