#include "media/media_listener.h"

namespace corvexa::media {

void start_media_listener(shell::AppHandlePtr app) { (void)app; }

}  // namespace corvexa::media
