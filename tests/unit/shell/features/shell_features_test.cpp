/*
 * Checks the shell's permission gate using the grant the program builds for itself from an empty
 * asset table. Window "main" may use a few event, notification and window commands. Every other
 * "shell:" command, and any command from another window, is refused with "<command> not allowed by
 * ACL". It also fixes which names count as shell commands, and shows that a granted feature the
 * shell was built without answers as an unknown command.
 */
#include "shell/features/shell_features.h"

#include <gtest/gtest.h>

#include "context/app_context.h"
#include "shell_test_support.h"

namespace corvexa::shell {
namespace {

using testing::make_call;

// Builds the program's own grant from an empty asset table; the table is static, so it lives for
// the whole run.
context::PermissionGrant program_grant() {
    static const assets::AssetTable no_assets{};
    return context::build_app_context(no_assets, {}).grant;
}

// Sends one call through handle as if it came from the given window and waits for the answer; an
// empty result means no answer arrived within the responder's five seconds.
std::optional<testing::Answer> run(ShellFeatures& f, const std::string& command,
                                   const std::string& window = "main", Json args = Json::object()) {
    auto c = make_call(command, std::move(args));
    f.handle(c.call, window);
    return c.responder->wait();
}

TEST(ShellGrant, TheGrantedFeaturesAnswerForWindowMain) {
    int toggles = 0;
    // The third option is run on each toggle-maximize command, so counting its runs shows whether
    // the one toggle case reached it.
    ShellFeatures f(program_grant(), {nullptr, true, [&] { ++toggles; }});
    struct Case {
        const char* command;
        Json args;
        const char* answer;
    } cases[] = {
        {"shell:event.listen", {{"event", "tracker://tick"}}, "null"},
        {"shell:event.unlisten", {{"event", "tracker://tick"}}, "null"},
        {"shell:notification.is_permission_granted", Json::object(), "true"},
        {"shell:notification.request_permission", Json::object(), "\"granted\""},
        {"shell:window.internal_toggle_maximize", Json::object(), "null"},
    };
    for (const auto& c : cases) {
        auto a = run(f, c.command, "main", c.args);
        ASSERT_TRUE(a) << c.command;
        EXPECT_TRUE(a->ok) << c.command << ": " << a->text;
        EXPECT_EQ(a->text, c.answer) << c.command;
    }
    // Only the single internal_toggle_maximize case may have run the callback.
    EXPECT_EQ(toggles, 1);
}

TEST(ShellGrant, EverythingElseIsRefusedWithTheAclText) {
    // Store calls are granted too, but are checked here only for the refusal in other windows.
    ShellFeatures f(program_grant(), {std::make_shared<KeyValueStores>(std::nullopt), true, {}});
    struct Case {
        const char* command;
        const char* window;
    } cases[] = {
        {"shell:window.start_dragging", "main"}, {"shell:window.set_size", "main"},
        {"shell:window.set_position", "main"},   {"shell:window.hide", "main"},
        {"shell:window.close", "main"},          {"shell:event.emit", "main"},
        {"shell:fs.read_file", "main"},          {"shell:shell.open", "main"},
        {"shell:notification.notify", "other"},  {"shell:store.load", "other"},
        {"shell:event.listen", "Main"},          {"shell:", "main"},
    };
    // "Main" shows that window names match case-sensitively, and "shell:" with no feature name is
    // refused the same way as any ungranted command.
    for (const auto& c : cases) {
        auto a = run(f, c.command, c.window);
        ASSERT_TRUE(a) << c.command;
        EXPECT_FALSE(a->ok) << c.command;
        EXPECT_EQ(a->text, std::string(c.command) + " not allowed by ACL");
    }
}

TEST(ShellGrant, TheProgramsOwnCommandsAreNotShellCommands) {
    // The program's own commands bypass the grant; only the "shell:" names are checked.
    const char* own[] = {"tracker_get_state",  "tracker_start",  "storage_save",
                         "storage_wipe_all",   "get_media_info", "set_volume",
                         "app_quit",           "launch_item",    "show_system_notification",
                         "update_widget_scale"};
    // Each of these is a program command without the "shell:" prefix, so none may be treated as a
    // shell command.
    for (const char* c : own) EXPECT_FALSE(is_shell_command(c)) << c;
    EXPECT_TRUE(is_shell_command("shell:window.start_dragging"));
    EXPECT_TRUE(is_shell_command("shell:anything"));
    // The prefix must include the colon and must start the name: "shell" alone and "xshell:..."
    // are both rejected.
    EXPECT_FALSE(is_shell_command("shell"));
    EXPECT_FALSE(is_shell_command("xshell:event.listen"));
}

TEST(ShellGrant, AGrantedFeatureThatThisShellLeftOutIsAnUnknownCommand) {
    // Built from the grant alone, so the store and notification features are absent.
    ShellFeatures f(program_grant());  // no store, no notifications
    for (const char* c : {"shell:store.load", "shell:notification.notify"}) {
        // The arguments satisfy both commands, so a refusal can only come from the missing
        // feature, not from bad input.
        auto a = run(f, c, "main", {{"path", "x.json"}, {"title", "t"}, {"body", "b"}});
        ASSERT_TRUE(a);
        EXPECT_FALSE(a->ok);
        // The refusal must carry the unknown-command text rather than the ACL text, even though
        // the grant allows these commands.
        EXPECT_EQ(a->text, unknown_command_text(c));
    }
}

}  // namespace
}  // namespace corvexa::shell
