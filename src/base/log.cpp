/*
 * Gives one shared spdlog logger per target name, made on first request.
 */
#include "base/log.h"

#include <spdlog/spdlog.h>

#include <mutex>

namespace corvexa {

std::shared_ptr<spdlog::logger> logger(const std::string& target) {
    static std::mutex mu;
    // The lock spans lookup and registration, so concurrent first callers end up with one logger.
    std::lock_guard lock(mu);
    if (auto existing = spdlog::get(target)) return existing;
    auto created = std::make_shared<spdlog::logger>(target);
    created->set_level(spdlog::level::trace);
    spdlog::register_logger(created);
    return created;
}

}  // namespace corvexa
