#pragma once
// The media listener: refreshes the snapshot once a second and shortly after every change
// the session manager or the watched session reports, and pushes "media://update" and
// "media://volume" to the page.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "base/failure_lock.h"
#include "media/media_ports.h"
#include "runtime/notifier.h"
#include "shell/api/app_handle.h"

namespace corvexa::media {

// The watched session and its three event registrations, shared by the listener and the
// manager's event handlers, always used under its own lock.
class SessionSubscription {
  public:
    platform::MediaSessionPtr session;
    std::optional<platform::EventToken> media_properties_registration;
    std::optional<platform::EventToken> playback_info_registration;
    std::optional<platform::EventToken> timeline_registration;

    // Stops watching (lock held by the caller).
    void clear();

    // Runs `f(*this)` under the lock; false when the lock is unusable (a holder failed).
    template <class F>
    bool locked(F&& f) {
        return lock_.run([&] { f(*this); }, FailureLock::OnFailure::Swallow).has_value();
    }

  private:
    FailureLock lock_;
};

// Makes `session` the watched one (lock held by the caller).
void subscribe_session_events(platform::MediaSessionPtr session, SessionSubscription& subscription,
                              const std::shared_ptr<runtime::Notifier>& wakeup);

// What the manager's two event registrations run, on the layer's threads.
void manager_event_handler(const platform::MediaSessionManagerPtr& sender,
                           const std::shared_ptr<SessionSubscription>& subscription,
                           const std::shared_ptr<runtime::Notifier>& wakeup,
                           const std::shared_ptr<platform::AudioSessionSource>& audio);

struct ListenerTiming {
    std::chrono::steady_clock::duration period = std::chrono::seconds(1);
    std::chrono::steady_clock::duration wake_delay = std::chrono::milliseconds(80);
    // How long before a tick the sessions are asked again for what they do not signal: enough
    // for their answers to be in, little enough to miss few changes for a whole period.
    std::chrono::steady_clock::duration read_ahead = std::chrono::milliseconds(50);
};

// Runs until the process ends (or `keep_running` says no, for tests), unless the session
// manager cannot be had at the start.
void media_listener_task(shell::AppHandlePtr app, MediaPorts ports, ListenerTiming timing = {},
                         std::function<bool()> keep_running = {});

}  // namespace corvexa::media
