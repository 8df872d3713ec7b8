#include "media/media_listener.h"

#include "media/listener_task.h"
#include "runtime/runtime.h"

namespace corvexa::media {

void start_media_listener(shell::AppHandlePtr app, MediaSourcesPtr sources) {
    // A thread of its own: the refresh blocks on players and the sound server, and must never
    // hold up the tracker's tick or the command tasks.
    runtime::Runtime::global().spawn_thread("media-listener",
                                            [app = std::move(app), sources = std::move(sources)] {
                                                media_listener_task(app, sources->ports());
                                            });
}

}  // namespace corvexa::media
