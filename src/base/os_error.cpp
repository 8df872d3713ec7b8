#include "base/os_error.h"

#include <cerrno>
#include <cstring>

namespace corvexa {

std::string os_error_text(int err) {
    char buf[256];
    // GNU strerror_r may return a static string instead of filling buf.
    const char* msg = strerror_r(err, buf, sizeof buf);
    std::string out = msg ? msg : "Unknown error";
    out += " (os error ";
    out += std::to_string(err);
    out += ')';
    return out;
}

std::string last_os_error_text() {
    return os_error_text(errno);
}

}  // namespace corvexa
