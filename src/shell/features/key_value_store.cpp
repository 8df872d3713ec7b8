/*
 * Keeps one in-memory JSON store per file name, reached by the page through a numeric id. load
 * checks the name, then either returns the id already assigned or reads the file and assigns a new
 * id. get, set and save find the store by id under the registry mutex, then work under the store's
 * own mutex, so a slow write holds up only that store.
 */
#include "shell/features/key_value_store.h"

#include "base/text.h"
#include "shell/features/store_file.h"

namespace corvexa::shell {

bool is_plain_file_name(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

Result<std::uint64_t> KeyValueStores::load(const std::string& file_name, bool auto_save) {
    if (!is_plain_file_name(file_name))
        return make_error("the store file name must be a plain file name, not \"" +
                          error_quote(file_name) + "\"");
    std::lock_guard lock(mu_);
    // A repeated load returns the first id and ignores this call's auto_save.
    if (auto it = by_name_.find(file_name); it != by_name_.end()) return it->second;
    if (!folder_)
        return make_error("there is no data folder for the store file " + error_quote(file_name));
    auto store = std::make_shared<Store>();
    store->file = *folder_ / file_name;
    store->auto_save = auto_save;
    // A read failure returns before any id is assigned, so a later load of the name reads the file
    // again.
    auto data = read_store_file(store->file);
    if (!data) return data.take_error();
    store->data = std::move(*data);
    // Ids start at 1 and grow by one for each new file name.
    const std::uint64_t rid = next_rid_++;
    by_name_.emplace(file_name, rid);
    by_rid_.emplace(rid, std::move(store));
    return rid;
}

Result<std::shared_ptr<KeyValueStores::Store>> KeyValueStores::find(std::uint64_t rid) {
    std::lock_guard lock(mu_);
    auto it = by_rid_.find(rid);
    if (it == by_rid_.end()) return make_error("no store is open with id " + std::to_string(rid));
    return it->second;
}

Result<std::optional<Json>> KeyValueStores::get(std::uint64_t rid, const std::string& key) {
    auto store = find(rid);
    if (!store) return store.take_error();
    std::lock_guard lock((*store)->mu);
    const Json& data = (*store)->data;
    auto it = data.find(key);
    if (it == data.end()) return std::optional<Json>{};
    return std::optional<Json>(*it);
}

Result<void> KeyValueStores::set(std::uint64_t rid, const std::string& key, Json value) {
    auto store = find(rid);
    if (!store) return store.take_error();
    std::lock_guard lock((*store)->mu);
    (*store)->data[key] = std::move(value);
    // With auto_save, every set rewrites the whole object; a write error reaches the caller
    // although the value in memory has already changed.
    if ((*store)->auto_save) return write_store_file((*store)->file, (*store)->data);
    return {};
}

Result<void> KeyValueStores::save(std::uint64_t rid) {
    auto store = find(rid);
    if (!store) return store.take_error();
    std::lock_guard lock((*store)->mu);
    return write_store_file((*store)->file, (*store)->data);
}

}  // namespace corvexa::shell
