#include "shell/features/store_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/os_error.h"
#include "platform/atomic_file.h"

namespace corvexa::shell {

namespace {

// Reads the whole file; none when it does not exist.
Result<std::optional<std::string>> read_all(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::optional<std::string>{};
        return make_error(last_os_error_text());
    }
    std::string text;
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return make_error(os_error_text(err));
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return std::optional<std::string>(std::move(text));
}

Result<void> ensure_folder(const std::filesystem::path& dir) {
    std::error_code ec;
    if (dir.empty() || std::filesystem::is_directory(dir, ec)) return {};
    // Parents first (the data root may not exist yet), each private to the user.
    if (dir.has_parent_path() && dir.parent_path() != dir) {
        auto r = ensure_folder(dir.parent_path());
        if (!r) return r;
    }
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return make_error(last_os_error_text());
    return {};
}

}  // namespace

Result<Json> read_store_file(const std::filesystem::path& file) {
    auto text = read_all(file);
    if (!text) return make_error("cannot read " + file.filename().string() + ": " + text.error());
    if (!*text) return Json::object();
    Json v = Json::parse(**text, nullptr, false);
    if (v.is_discarded())
        return make_error("cannot load " + file.filename().string() + ": it is not valid JSON");
    if (!v.is_object())
        return make_error("cannot load " + file.filename().string() +
                          ": it does not hold a JSON object");
    return v;
}

Result<void> write_store_file(const std::filesystem::path& file, const Json& content) {
    const std::string name = file.filename().string();
    auto fail = [&](const std::string& why) -> Result<void> {
        return make_error("cannot save " + name + ": " + why);
    };
    if (auto r = ensure_folder(file.parent_path()); !r) return fail(r.error());
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    // A write that fails removes its own temporary file.
    if (auto r = platform::write_file_contents(tmp, to_json_pretty(content)); !r)
        return fail(r.error());
    if (auto r = platform::atomic_replace_file(tmp, file); !r) {
        ::unlink(tmp.c_str());
        return fail(r.error());
    }
    return {};
}

}  // namespace corvexa::shell
