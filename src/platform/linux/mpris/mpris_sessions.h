#pragma once
// Media sessions over MPRIS: every org.mpris.MediaPlayer2.* player on the session bus.
#include <memory>

#include "platform/media_sessions.h"

namespace corvexa::platform::mpris {

std::shared_ptr<MediaSessionService> make_mpris_session_service();

}  // namespace corvexa::platform::mpris
