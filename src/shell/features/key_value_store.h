#pragma once
// The key-value store files the page keeps in the shell's own folder ("notifications.json").
// Each file name has one in-memory store, read from disk once, on its first load; later loads
// of the name get the same store. A missing file is an empty store; a file that is not one
// JSON object fails the load and stays untouched, so the page can fall back to its own copy.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/json.h"
#include "base/result.h"

namespace corvexa::shell {

class KeyValueStores {
  public:
    // `folder`: where the files live; none when the user has no data folder (every load fails).
    explicit KeyValueStores(std::optional<std::filesystem::path> folder)
        : folder_(std::move(folder)) {}

    // The store's id. With `auto_save` every change is written to the file at once.
    Result<std::uint64_t> load(const std::string& file_name, bool auto_save);

    // The value under `key`, or none when the store has no such key.
    Result<std::optional<Json>> get(std::uint64_t rid, const std::string& key);
    Result<void> set(std::uint64_t rid, const std::string& key, Json value);
    Result<void> save(std::uint64_t rid);

  private:
    struct Store {
        std::filesystem::path file;
        bool auto_save = false;
        std::mutex mu;  // held across a save, so saves of one file never overlap
        Json data = Json::object();
    };
    Result<std::shared_ptr<Store>> find(std::uint64_t rid);

    std::optional<std::filesystem::path> folder_;
    std::mutex mu_;
    std::map<std::string, std::uint64_t> by_name_;
    std::map<std::uint64_t, std::shared_ptr<Store>> by_rid_;
    std::uint64_t next_rid_ = 1;
};

// Whether `name` names a file directly inside the store folder (no folder part, not "." or
// "..", no NUL): the page picks the name, and it must not reach files elsewhere.
bool is_plain_file_name(const std::string& name);

}  // namespace corvexa::shell
