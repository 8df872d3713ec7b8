#include "media/listener_task.h"

#include <thread>

#include "media/media_log.h"
#include "media/media_snapshot.h"
#include "media/session_picker.h"
#include "media/volume_commands.h"
#include "runtime/interval.h"

namespace corvexa::media {

namespace {

// The listener's reads take the sound server's streams as last heard. Its change events keep
// that copy current; asking the server every second whether more are on their way would cost
// a round trip, and a stall on a hung server, for a change that the next refresh shows anyway.
// The commands still ask.
class HeardAudio final : public platform::AudioSessionSource {
  public:
    explicit HeardAudio(std::shared_ptr<platform::AudioSessionSource> source)
        : source_(std::move(source)) {}
    platform::AudioSessionList sessions() override { return source_->heard_sessions(); }

  private:
    std::shared_ptr<platform::AudioSessionSource> source_;
};

}  // namespace

void SessionSubscription::clear() {
    platform::MediaSessionPtr s = std::move(session);
    session.reset();
    if (!s) return;
    struct Slot {
        std::optional<platform::EventToken>& token;
        platform::MediaSession::Event event;
        const char* warning;
    };
    Slot slots[] = {
        {media_properties_registration, platform::MediaSession::Event::MediaProperties,
         "SMTC RemoveMediaPropertiesChanged failed: {}"},
        {playback_info_registration, platform::MediaSession::Event::PlaybackInfo,
         "SMTC RemovePlaybackInfoChanged failed: {}"},
        {timeline_registration, platform::MediaSession::Event::Timeline,
         "SMTC RemoveTimelinePropertiesChanged failed: {}"},
    };
    for (auto& slot : slots) {
        if (!slot.token) continue;
        if (auto r = s->remove_event_handler(slot.event, *slot.token); !r)
            media_log()->warn(fmt::runtime(slot.warning), r.error());
        slot.token.reset();
    }
}

void subscribe_session_events(platform::MediaSessionPtr session, SessionSubscription& subscription,
                              const std::shared_ptr<runtime::Notifier>& wakeup) {
    subscription.clear();
    auto register_one = [&](platform::MediaSession::Event event,
                            std::optional<platform::EventToken>& slot) {
        auto token = session->add_event_handler(event, [wakeup] { wakeup->notify_one(); });
        if (token) slot = *token;
    };
    register_one(platform::MediaSession::Event::MediaProperties,
                 subscription.media_properties_registration);
    register_one(platform::MediaSession::Event::PlaybackInfo,
                 subscription.playback_info_registration);
    register_one(platform::MediaSession::Event::Timeline, subscription.timeline_registration);
    subscription.session = std::move(session);
}

void manager_event_handler(const platform::MediaSessionManagerPtr& sender,
                           const std::shared_ptr<SessionSubscription>& subscription,
                           const std::shared_ptr<runtime::Notifier>& wakeup,
                           const std::shared_ptr<platform::AudioSessionSource>& audio) {
    if (sender) {
        subscription->locked([&](SessionSubscription& sub) {
            if (auto session = pick_media_session(*sender, *audio))
                subscribe_session_events(std::move(session), sub, wakeup);
            else
                sub.clear();
        });
    }
    wakeup->notify_one();
}

void media_listener_task(shell::AppHandlePtr app, MediaPorts ports, ListenerTiming timing,
                         std::function<bool()> keep_running) {
    if (ports.audio) ports.audio = std::make_shared<HeardAudio>(std::move(ports.audio));
    auto wakeup = std::make_shared<runtime::Notifier>();
    auto subscription = std::make_shared<SessionSubscription>();

    auto request = ports.sessions->request();
    if (auto* failed = std::get_if<platform::ManagerRequestFailure>(&request)) {
        if (failed->stage == platform::ManagerRequestFailure::Stage::Start)
            media_log()->warn("SMTC listener RequestAsync failed: {}", failed->detail);
        else
            media_log()->warn("SMTC listener init failed: {}", failed->detail);
        return;
    }
    platform::MediaSessionManagerPtr manager = std::get<platform::MediaSessionManagerPtr>(request);
    if (!manager) return;

    if (auto session = pick_media_session(*manager, *ports.audio)) {
        subscription->locked([&](SessionSubscription& sub) {
            subscribe_session_events(std::move(session), sub, wakeup);
        });
    }

    auto audio = ports.audio;
    auto on_manager_event = [subscription, wakeup,
                             audio](const platform::MediaSessionManagerPtr& sender) {
        manager_event_handler(sender, subscription, wakeup, audio);
    };
    (void)manager->add_current_session_changed(on_manager_event);
    (void)manager->add_sessions_changed(on_manager_event);

    runtime::Interval interval(timing.period);
    std::optional<MediaInfo> previous;
    std::optional<VolumeInfo> previous_volume;
    bool force = false;
    // Whether a session was there to read ahead last time: without one the thread does not
    // wake before its tick for nothing.
    bool ahead = true;
    // Every session's status is asked once a period: ahead of each tick (once, though wake-ups
    // that come first have it read ahead again), and ahead of a wake-up's refresh only when
    // none was asked for a whole period, as wake-ups in a row hold off the tick. Ahead of a
    // tick it is left out while one that a wake-up asked is not a period old.
    std::optional<std::chrono::steady_clock::time_point> statuses_asked_at, statuses_tick;
    bool statuses_asked_by_wake_up = false;
    auto read_ahead = [&](bool woken) {
        const auto now = std::chrono::steady_clock::now();
        const auto tick = interval.schedule().next_deadline();
        const bool recent = statuses_asked_at && now - *statuses_asked_at < timing.period;
        const bool statuses =
            woken ? !recent : tick != statuses_tick && !(recent && statuses_asked_by_wake_up);
        if (statuses) {
            statuses_asked_at = now;
            statuses_asked_by_wake_up = woken;
            if (!woken) statuses_tick = tick;
        }
        return ports.sessions->read_ahead(statuses ? platform::ReadAhead::ShownAndStatuses
                                                   : platform::ReadAhead::Shown);
    };
    while (!keep_running || keep_running()) {
        bool woken = false;
        if (ahead) {
            woken = wakeup->wait_until(interval.schedule().next_deadline() - timing.read_ahead);
            if (!woken) ahead = read_ahead(false);
        }
        if (!woken) woken = interval.tick_or(*wakeup);
        if (woken) {
            force = true;
            ahead = read_ahead(true);
            std::this_thread::sleep_for(timing.wake_delay);
        }
        if (keep_running && !keep_running()) break;

        MediaInfo snapshot = build_media_info(ports);
        // A session shown from this snapshot on is read ahead of the next one.
        if (!ahead) ahead = ports.sessions->read_ahead(platform::ReadAhead::Shown);
        bool unchanged =
            !force && snapshot.status != "playing" && previous && *previous == snapshot;
        if (!unchanged) {
            previous = snapshot;
            if (auto r = app->emit("media://update", to_json(snapshot)); !r)
                media_log()->warn("Failed to emit media://update: {}", r.error());
        }

        if (auto volume = read_current_volume(ports); volume) {
            if (!previous_volume || *previous_volume != *volume) {
                previous_volume = *volume;
                (void)app->emit("media://volume", to_json(*volume));
            }
        }
        force = false;
    }
}

}  // namespace corvexa::media
