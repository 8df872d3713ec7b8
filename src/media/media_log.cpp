/*
 * Hands out one shared logger for the media code, created on first call.
 */
#include "media/media_log.h"

#include "base/log.h"

namespace corvexa::media {

std::shared_ptr<spdlog::logger> media_log() {
    static const auto log = logger("brindlecove_lib::media::win_impl");
    return log;
}

}  // namespace corvexa::media
