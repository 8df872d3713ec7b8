// Creating the program's folders private to the user, parents first.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/data_folder.h"

namespace corvexa::platform {
namespace {

namespace fs = std::filesystem;

TEST(PrivateFolders, CreatesMissingParentsPrivateAndReportsFailure) {
    const fs::path base =
        fs::temp_directory_path() / ("corvexa-private-" + std::to_string(::getpid()));
    // Clears folders left by an earlier run with the same process id, so both levels are created
    // here rather than found.
    fs::remove_all(base);
    fs::create_directories(base);
    ASSERT_TRUE(create_private_folders(base / "a" / "b"));
    for (const fs::path& p : {base / "a", base / "a" / "b"}) {
        struct stat st{};
        ASSERT_EQ(::stat(p.c_str(), &st), 0) << p;
        // Masking keeps only the permission bits, and 0700 is owner-only; this is checked on the
        // created parent as well as the leaf.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
    }
    EXPECT_TRUE(create_private_folders(base / "a" / "b"));  // already there
    std::ofstream(base / "file") << "x";
    // The regular file stands where a parent folder must go, so creation fails and the message
    // carries the system error.
    auto r = create_private_folders(base / "file" / "c");
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("(os error"), std::string::npos) << r.error();
    fs::remove_all(base);
}

}  // namespace
}  // namespace corvexa::platform
