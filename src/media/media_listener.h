#pragma once
#include "media/media_ports.h"
#include "shell/api/app_handle.h"

namespace corvexa::media {

// Starts the task that follows the media session and pushes "media://update" and
// "media://volume" to the page.
void start_media_listener(shell::AppHandlePtr app, MediaSourcesPtr sources);

}  // namespace corvexa::media
