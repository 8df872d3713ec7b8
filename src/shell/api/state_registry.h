#pragma once
// Shared state reachable from every command: at most one value per type.
#include <any>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "base/result.h"

namespace corvexa::shell {

std::string readable_type_name(const std::type_info& t);

class StateRegistry {
  public:
    // Registers `value` under its type; a second value of one type is refused.
    template <class T>
    Result<void> manage(T value) {
        std::lock_guard lock(mu_);
        auto [it, inserted] = values_.try_emplace(std::type_index(typeid(T)), std::move(value));
        if (!inserted)
            return make_error("state for type '" + readable_type_name(typeid(T)) +
                              "' is already being managed");
        return {};
    }

    // The value registered for T, or null.
    template <class T>
    const T* try_get() const {
        std::lock_guard lock(mu_);
        auto it = values_.find(std::type_index(typeid(T)));
        if (it == values_.end()) return nullptr;
        return std::any_cast<T>(&it->second);
    }

  private:
    mutable std::mutex mu_;
    std::unordered_map<std::type_index, std::any> values_;
};

}  // namespace corvexa::shell
