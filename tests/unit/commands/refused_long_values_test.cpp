// A call that the program refuses because of a value it sent (an argument, or the command's own
// name) is answered with the text it always had, quoting only a short start of a long value: a
// 10 MB argument does not come back whole. Each call goes as the page's bridge carries it: its
// argument text read, a shell command to the shell's features, any other to the program's table.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "base/text.h"
#include "base/utf8.h"
#include "commands/invoke_dispatcher.h"
#include "fakes/fake_app.h"
#include "shell/features/shell_features.h"
#include "support/files.h"
#include "unit/shell/features/shell_test_support.h"

namespace corvexa {
namespace {

using shell::testing::Answer;

constexpr std::size_t kTenMegabytes = 10 << 20;

std::string cyrillic(std::size_t characters) {
    std::string s;
    s.reserve(characters * 2);
    for (std::size_t i = 0; i < characters; ++i) s += "\u0436";  // two bytes each
    return s;
}

// The shell's features with the store's load granted, and a data folder or none.
shell::ShellFeatures features(std::optional<std::filesystem::path> folder) {
    context::PermissionGrant grant;
    grant.allowed.push_back({"shell:store.load", "main"});
    return shell::ShellFeatures(grant,
                                {std::make_shared<shell::KeyValueStores>(folder), false, {}});
}

// The answer the page gets, the call routed as the bridge routes it.
Answer through_bridge(shell::ShellFeatures& features, const std::string& command,
                      const std::string& args) {
    auto read = shell::read_call_arguments(command, args);
    if (!read) return {false, read.error()};
    auto call = shell::testing::make_call(command, std::move(*read));
    call.call.app = std::make_shared<fakes::FakeApp>();
    if (shell::is_shell_command(command))
        features.handle(call.call, "main");
    else if (!invoke_dispatcher(call.call))
        call.call.responder->reject(shell::unknown_command_text(command));
    auto answer = call.responder->wait();
    EXPECT_TRUE(answer) << "no answer";
    return answer.value_or(Answer{});
}

TEST(RefusedLongValues, AnswerWithTheirUsualTextQuotingOnlyAShortStart) {
    // 10 MB of text whose first 64 bytes end inside a character: "v", then two-byte ones.
    const std::string value = "v" + cyrillic(kTenMegabytes / 2);
    // The same ending in "/", which no plain file name holds.
    const std::string path_value = value + "/";
    // Either as quoted: "v" and the 31 characters that fit in 64 bytes, then the cut's mark.
    const std::string quoted = "v" + cyrillic(31) + "\u2026";
    support::TempDir tmp("corvexa-refused");
    auto with_folder = features(tmp.path());
    auto without_folder = features(std::nullopt);
    struct Case {
        const char* what;
        std::string command, args, error;
        shell::ShellFeatures& features;
    } cases[] = {
        {"a media action no key has", "media_control", R"({"action":")" + value + R"("})",
         "Unknown media action: " + quoted, with_folder},
        {"a text where a boolean belongs", "set_autostart", R"({"enable":")" + value + R"("})",
         "invalid argument enable for command set_autostart: expected a boolean, found string \"" +
             quoted + "\"",
         with_folder},
        {"a store file name with a folder part", "shell:store.load",
         R"({"path":")" + path_value + R"("})",
         "the store file name must be a plain file name, not \"" + quoted + "\"", with_folder},
        {"a store file without a data folder", "shell:store.load", R"({"path":")" + value + R"("})",
         "there is no data folder for the store file " + quoted, without_folder},
        {"a shell command outside the grant", "shell:" + value, "{}",
         "shell:v" + cyrillic(28) + "\u2026 not allowed by ACL", with_folder},
        {"an unknown command", value, "{}", "unknown command: " + quoted, with_folder},
        {"an unknown command with a text that is not JSON", value, "{",
         "invalid arguments for command " + quoted + ": not a JSON text", with_folder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Answer answer = through_bridge(c.features, c.command, c.args);
        EXPECT_FALSE(answer.ok);
        // Only the start of a long answer is shown: the whole one would be megabytes.
        if (answer.text.size() >= 200) {
            ADD_FAILURE() << answer.text.size() << " bytes: " << error_quote(answer.text);
            continue;
        }
        EXPECT_EQ(answer.text, c.error);
        EXPECT_TRUE(is_valid_utf8(answer.text));
    }
}

}  // namespace
}  // namespace corvexa
