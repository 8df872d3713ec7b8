#include "platform/process_image_name.h"

#include <array>

namespace corvexa::platform {

namespace {

// The last component of `path` with `separators` between components, trailing ones and
// "." components ignored.
std::optional<std::string> last_component(std::string_view path, std::string_view separators) {
    auto is_sep = [&](char c) { return separators.find(c) != std::string_view::npos; };
    for (;;) {
        while (!path.empty() && is_sep(path.back())) path.remove_suffix(1);
        if (path == ".") return std::nullopt;
        if (path.size() >= 2 && path[path.size() - 1] == '.' && is_sep(path[path.size() - 2])) {
            path.remove_suffix(2);
            continue;
        }
        break;
    }
    if (path.empty()) return std::nullopt;  // the root
    const auto sep = path.find_last_of(separators);
    const std::string_view last = sep == std::string_view::npos ? path : path.substr(sep + 1);
    if (last == "..") return std::nullopt;
    return std::string(last);
}

}  // namespace

std::optional<std::string> image_file_name(std::string_view path) {
    // A backslash is an ordinary character of a Unix file name.
    return last_component(path, "/");
}

bool is_wine_loader(std::string_view file_name) {
    constexpr std::array<std::string_view, 4> kLoaders = {"wine", "wine64", "wine-preloader",
                                                          "wine64-preloader"};
    for (std::string_view l : kLoaders)
        if (file_name == l) return true;
    return false;
}

std::optional<std::string> wine_program_name(std::string_view command_line) {
    while (!command_line.empty()) {
        const auto end = command_line.find('\0');
        const std::string_view arg = command_line.substr(0, end);
        command_line =
            end == std::string_view::npos ? std::string_view{} : command_line.substr(end + 1);
        // Windows paths use both separators; a drive alone ("C:") names no file.
        auto name = last_component(arg, "\\/");
        if (!name || (name->size() == 2 && name->back() == ':')) return std::nullopt;
        if (!is_wine_loader(*name)) return name;
    }
    return std::nullopt;
}

}  // namespace corvexa::platform
