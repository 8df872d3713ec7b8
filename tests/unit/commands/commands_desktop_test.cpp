// The desktop commands as the page reaches them: argument rules, the JSON answers, and the
// body's error texts passed on unchanged.
#include <gtest/gtest.h>

#include <filesystem>

#include "commands/command_args.h"
#include "commands/command_table.h"
#include "fakes/fake_app.h"
#include "fakes/fake_desktop.h"
#include "support/command_call.h"
#include "support/files.h"

namespace corvexa {
namespace {

namespace fs = std::filesystem;

class DesktopCommands : public ::testing::Test {
  protected:
    // Points APPDATA and USERPROFILE at a fresh temporary directory, creates the Downloads folder
    // the CSV export writes into, and installs the fake desktop services; TearDown installs an
    // empty set.
    void SetUp() override {
        ::setenv("APPDATA", tmp.c_str(), 1);
        ::setenv("USERPROFILE", tmp.c_str(), 1);
        fs::create_directory(tmp / "Downloads");
        platform::install_desktop_services(desktop.ports());
    }
    void TearDown() override { platform::install_desktop_services({}); }

    CommandOutput call(const std::string& name, const std::string& args) {
        // Each call comes back as the answer's JSON text or as the refusal's error text.
        return support::call_command(app, name, args);
    }

    // Members are built in declaration order: the guards exist before SetUp changes the variables,
    // and tmp reads tmp_dir_, which must stay declared before it.
    support::EnvGuard appdata_{"APPDATA"}, profile_{"USERPROFILE"};
    support::TempDir tmp_dir_{"corvexa-deskcmd"};
    fs::path tmp = tmp_dir_.path();
    std::shared_ptr<fakes::FakeApp> app = std::make_shared<fakes::FakeApp>();
    fakes::FakeDesktop desktop;
    // References into desktop, so each test reads the very fakes that were installed.
    std::shared_ptr<fakes::FakeDesktopNotifications>& notes = desktop.notes;
    std::shared_ptr<fakes::FakeLauncher>& launcher = desktop.launcher;
    std::shared_ptr<fakes::FakeMediaKeys>& keys = desktop.keys;
    std::shared_ptr<fakes::FakeAutostartEntry>& autostart = desktop.autostart;
};

TEST_F(DesktopCommands, AnswerAsThePageExpects) {
    struct Case {
        const char* command;
        const char* args;
        std::string answer;
    } cases[] = {
        {"storage_export_csv", R"({"content": "a,b", "filename": "x/w\"k.csv"})",
         json_string((tmp / "Downloads" / "w\"k.csv").native())},
        {"show_system_notification", R"({"title": "t\nx", "body": "b"})", "true"},
        {"set_autostart", R"({"enable": true})", "true"},
        {"get_autostart_status", "{}", "true"},
        {"set_autostart", R"({"enable": false})", "true"},
        {"set_autostart", R"({"enable": false})", "false"},
        {"set_autostart_default", R"({"enable": false})", "true"},  // takes no argument
        {"launch_item", R"({"path": "  https://example.org  "})", "true"},
        {"launch_item", R"({"path": " \u00a0 "})", "false"},
        {"media_control", R"({"action": "play_pause", "extra": 1})", "true"},
    };
    // The cases run in order on one fixture, so autostart answers build on earlier calls: status
    // is true after enabling, and the second disable answers false with nothing left. Export keeps
    // only the last part of the filename, set_autostart_default ignores its argument, and a launch
    // path of only white space, no-break space included, answers false.
    for (const auto& c : cases) {
        auto out = call(c.command, c.args);
        ASSERT_TRUE(out) << c.command << " " << c.args << ": " << out.error();
        EXPECT_EQ(*out, c.answer) << c.command << " " << c.args;
    }
    // The newline in the title was shown as a space.
    EXPECT_EQ(notes->shown(), (std::vector<fakes::FakeDesktopNotifications::Shown>{{"t x", "b"}}));
    // Only the trimmed URL was opened; the blank path never reached the launcher.
    EXPECT_EQ(launcher->opened(), std::vector<std::string>{"https://example.org"});
    EXPECT_EQ(keys->pressed(), std::vector<platform::MediaKey>{platform::MediaKey::PlayPause});
}

TEST_F(DesktopCommands, AnAbsentOrNullFilenameTakesTheDefaultName) {
    for (const char* args : {R"({"content": "x"})", R"({"content": "x", "filename": null})"}) {
        auto out = call("storage_export_csv", args);
        ASSERT_TRUE(out) << out.error();
        fs::path written = Json::parse(*out).get<std::string>();
        EXPECT_EQ(written.parent_path(), tmp / "Downloads");
        // Only the default name's folder and prefix are fixed here, not the rest of the name.
        EXPECT_TRUE(written.filename().native().starts_with("corvexa_export_")) << written;
    }
}

TEST_F(DesktopCommands, RefuseBadArgumentsBeforeTheBodyRuns) {
    struct Case {
        const char* command;
        const char* args;
        const char* missing;  // the key named as missing, or null for a wrong kind
    } cases[] = {
        {"storage_export_csv", R"({"filename": "a.csv"})", "content"},
        {"storage_export_csv", R"({"content": 5})", nullptr},
        {"storage_export_csv", R"({"content": "x", "filename": 1})", nullptr},
        {"show_system_notification", R"({"body": "b"})", "title"},
        {"show_system_notification", R"({"title": "t"})", "body"},
        {"show_system_notification", R"({"title": null, "body": "b"})", nullptr},
        {"set_autostart", "{}", "enable"},
        {"set_autostart", R"({"enable": "true"})", nullptr},
        {"launch_item", "{}", "path"},
        {"launch_item", R"({"path": ["a"]})", nullptr},
        {"media_control", R"({"action": null})", nullptr},
    };
    for (const auto& c : cases) {
        auto out = call(c.command, c.args);
        ASSERT_FALSE(out) << c.command << " " << c.args;
        // A missing key gets the shared missing-argument text; a wrong kind only has to name the
        // command.
        if (c.missing)
            EXPECT_EQ(out.error(), missing_argument_text(c.command, c.missing));
        else
            EXPECT_NE(out.error().find(c.command), std::string::npos) << out.error();
    }
    // No refused call reached its body: nothing shown, opened, pressed, registered or written.
    EXPECT_TRUE(notes->shown().empty());
    EXPECT_TRUE(launcher->opened().empty());
    EXPECT_TRUE(keys->pressed().empty());
    EXPECT_FALSE(autostart->registered_program);
    EXPECT_TRUE(fs::is_empty(tmp / "Downloads"));
}

TEST_F(DesktopCommands, PassBodyErrorsOnUnchanged) {
    // The launcher and the autostart query fail with preset system texts, so each can be seen
    // passed on behind its command's prefix.
    launcher->fail_with("No such file or directory (os error 2)");
    autostart->query_answer = make_error("Is a directory (os error 21)");
    struct Case {
        const char* command;
        const char* args;
        const char* error;
    } cases[] = {
        {"storage_export_csv", R"({"content": "x", "filename": ".."})",
         "Failed to export CSV: Is a directory (os error 21)"},
        {"launch_item", R"({"path": "/x"})",
         "Failed to spawn launcher: No such file or directory (os error 2)"},
        {"get_autostart_status", "{}", "Failed to query registry: Is a directory (os error 21)"},
        {"media_control", R"({"action": "Next"})", "Unknown media action: Next"},
        {"media_control", R"({"action": ""})", "Unknown media action: "},
    };
    // A filename of .. resolves to a directory, so the export fails with the system's own text;
    // media actions match exactly, so a capitalised or empty action is unknown and echoed back.
    for (const auto& c : cases) {
        auto out = call(c.command, c.args);
        ASSERT_FALSE(out) << c.command;
        EXPECT_EQ(out.error(), c.error);
    }
}

}  // namespace
}  // namespace corvexa
