#pragma once
#include "shell/api/app_handle.h"

namespace corvexa::media {

// Starts the task that follows the media session and pushes "media://update" and
// "media://volume" to the page.
void start_media_listener(shell::AppHandlePtr app);

}  // namespace corvexa::media
