#pragma once
// Native Wayland windows for the sway tests: foot copied under the name of the application it
// stands for, so that its process image is called that.
#include <filesystem>
#include <string>

#include "integration/tracker/it_support.h"

namespace corvexa::tracker::it {

// foot under another file name, in the harness's folder.
inline fs::path foot_named(const std::string& name) {
    const fs::path dir = fs::path(env_or_throw("CORVEXA_TEST_TMP")) / "bin";
    fs::create_directories(dir);
    const fs::path target = dir / name;
    if (!fs::exists(target)) fs::copy_file("/usr/bin/foot", target);
    return target;
}

// A foot window titled `title` that keeps its title (the command in it never sets one).
inline Child open_foot(const std::string& program, const std::string& title) {
    return spawn({foot_named(program).string(), "--title", title, "sleep", "1000"});
}

}  // namespace corvexa::tracker::it
