/*
 * Checks how the data root is chosen from APPDATA, XDG_DATA_HOME and HOME, and that the program
 * and shell folders sit under that root. The fixture saves the three variables when it is built
 * and restores them in TearDown, unsetting any that were unset, so the cases' settings do not leak
 * into other tests.
 */
#include "platform/data_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace corvexa::platform {
namespace {

namespace fs = std::filesystem;

// An empty optional unsets the variable; otherwise it is set, overwriting any current value.
void put_env(const char* name, const std::optional<std::string>& value) {
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

class DataFolderTest : public ::testing::Test {
  protected:
    void TearDown() override {
        put_env("APPDATA", appdata_);
        put_env("XDG_DATA_HOME", xdg_);
        put_env("HOME", home_);
    }
    void set(std::optional<std::string> appdata, std::optional<std::string> xdg,
             std::optional<std::string> home) {
        put_env("APPDATA", appdata);
        put_env("XDG_DATA_HOME", xdg);
        put_env("HOME", home);
    }
    // Captured at construction, before any test body calls set, so TearDown can put back the outer
    // environment.
    std::optional<std::string> appdata_ = env("APPDATA"), xdg_ = env("XDG_DATA_HOME"),
                               home_ = env("HOME");
};

// Every folder of the program comes from this one decision, so the page's storage, the
// tracker's store and the shell's files never land in different places.
TEST_F(DataFolderTest, OneRootForEveryFolder) {
    const struct {
        const char* what;
        std::optional<std::string> appdata, xdg, home;
        std::optional<fs::path> root;
    } cases[] = {
        {"APPDATA set wins", "/a", "/x", "/h", fs::path("/a")},
        {"an empty APPDATA is a relative root", "", "/x", "/h", fs::path("")},
        {"APPDATA that is not UTF-8 counts as unset", "/a/\xff", "/x", "/h", fs::path("/x")},
        {"APPDATA unset: the XDG data home", std::nullopt, "/x", "/h", fs::path("/x")},
        {"an empty or relative XDG data home is ignored", std::nullopt, "rel", "/h",
         fs::path("/h/.local/share")},
        {"", std::nullopt, "", "/h", fs::path("/h/.local/share")},
        {"nothing usable", std::nullopt, std::nullopt, "", std::nullopt},
    };
    // Order shown by the rows: APPDATA wins if it is valid UTF-8, even when empty. Next comes an
    // absolute XDG_DATA_HOME, then HOME plus ".local/share". An empty HOME leaves no root, and
    // then both folders are absent too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set(c.appdata, c.xdg, c.home);
        EXPECT_EQ(app_data_root(), c.root);
        if (c.root) {
            EXPECT_EQ(program_data_dir(), *c.root / "Corvexa");
            EXPECT_EQ(shell_data_dir(), *c.root / "com.brindlecove.app");
        } else {
            EXPECT_EQ(program_data_dir(), std::nullopt);
            EXPECT_EQ(shell_data_dir(), std::nullopt);
        }
    }
}

}  // namespace
}  // namespace corvexa::platform
