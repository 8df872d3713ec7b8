#pragma once
// The page's commands on key-value store files: load, get, set, save.
#include <string_view>

#include "shell/api/invoke.h"
#include "shell/features/key_value_store.h"

namespace corvexa::shell {

// Whether `command` is one of the store commands below.
bool is_store_command(std::string_view command);

// Carries out one store command and answers it:
//   shell:store.load {path, autoSave} -> the store id
//   shell:store.get {rid, key}        -> [value, true], or [null, false] for a missing key
//   shell:store.set {rid, key, value} -> null
//   shell:store.save {rid}            -> null
void run_store_command(KeyValueStores& stores, InvokeCall& call);

}  // namespace corvexa::shell
