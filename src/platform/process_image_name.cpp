#include "platform/process_image_name.h"

namespace corvexa::platform {

std::optional<std::string> image_file_name(std::string_view path) {
    // Trailing separators and "." components say nothing about the name.
    for (;;) {
        while (!path.empty() && path.back() == '/') path.remove_suffix(1);
        if (path == ".") return std::nullopt;
        if (path.size() >= 2 && path.substr(path.size() - 2) == "/.") {
            path.remove_suffix(2);
            continue;
        }
        break;
    }
    if (path.empty()) return std::nullopt;  // the root
    const auto slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (last == "..") return std::nullopt;
    return std::string(last);
}

}  // namespace corvexa::platform
