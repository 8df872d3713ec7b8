/*
 * Loads and saves the JSON object behind one key-value store. A missing file reads as an empty
 * store, so a first load needs no file. Any other read error, text that does not parse, or JSON
 * that is not an object is refused with the file's name. A save first creates the parent folder,
 * then hands the pretty-printed text to the platform's replace routine.
 */
#include "shell/features/store_file.h"

#include <cerrno>

#include "platform/atomic_file.h"
#include "platform/data_folder.h"
#include "platform/read_file.h"

namespace corvexa::shell {

namespace {

// Reads the whole file; none when it does not exist.
Result<std::optional<std::string>> read_all(const std::filesystem::path& file) {
    int err = 0;
    auto text = platform::read_whole_file(file, &err);
    if (text) return std::optional<std::string>(std::move(*text));
    // Only a missing file counts as empty; a permission error or any other error still fails.
    if (err == ENOENT) return std::optional<std::string>{};
    return make_error(text.error());
}

}  // namespace

Result<Json> read_store_file(const std::filesystem::path& file) {
    auto text = read_all(file);
    if (!text) return make_error("cannot read " + file.filename().string() + ": " + text.error());
    if (!*text) return Json::object();
    // With exceptions turned off, bad text gives a discarded value instead of throwing.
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
    if (auto r = platform::create_private_folders(file.parent_path()); !r) return fail(r.error());
    if (auto r = platform::replace_data_file(file, to_json_pretty(content)); !r)
        return fail(r.error());
    return {};
}

}  // namespace corvexa::shell
