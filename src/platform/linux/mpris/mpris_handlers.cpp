/*
 * Turns a player's property changes into three kinds of event and keeps the handlers registered
 * under tokens from one counter. The handlers picked for an event run on one detached thread,
 * which takes what post() queues in batches, in the order posted.
 */
#include "platform/linux/mpris/mpris_handlers.h"

#include <algorithm>
#include <thread>

namespace corvexa::platform::mpris {

bool PlayerEvents::has(MediaSession::Event event) const {
    switch (event) {
        case MediaSession::Event::MediaProperties:
            return properties;
        case MediaSession::Event::PlaybackInfo:
            return playback;
        case MediaSession::Event::Timeline:
            return timeline;
    }
    // Reached only for a value outside the three listed.
    return false;
}

PlayerEvents events_of(const Props& changed, const std::vector<std::string>& invalidated) {
    auto touched = [&](const char* key) {
        return changed.count(key) > 0 ||
               std::find(invalidated.begin(), invalidated.end(), key) != invalidated.end();
    };
    PlayerEvents out;
    out.properties = touched("Metadata");
    for (const char* key : {"PlaybackStatus", "CanGoNext", "CanGoPrevious", "CanPlay", "CanPause",
                            "CanSeek", "CanControl", "Shuffle", "LoopStatus", "Rate"})
        out.playback = out.playback || touched(key);
    // A new track, rate or status also moves the timeline, so each counts here too.
    out.timeline =
        out.properties || touched("Position") || touched("Rate") || touched("PlaybackStatus");
    return out;
}

void Handlers::start() {
    // run() never returns, so the thread uses this object for the rest of the process.
    std::thread([this] { run(); }).detach();
}

EventToken Handlers::add_current_changed(Call handler) {
    // The counter is raised first, so tokens start at 1 and 0 is never given.
    current_handlers_[++next_token_] = std::move(handler);
    return next_token_;
}

EventToken Handlers::add_players_changed(Call handler) {
    players_handlers_[++next_token_] = std::move(handler);
    return next_token_;
}

EventToken Handlers::add_player(const std::string& owner, MediaSession::Event event, Call handler) {
    player_handlers_[++next_token_] = {owner, event, std::move(handler)};
    return next_token_;
}

bool Handlers::remove_player(EventToken token) {
    // Tokens of the other two kinds find nothing here and give false.
    return player_handlers_.erase(token) > 0;
}

void Handlers::current_changed(Calls& calls) const {
    for (const auto& [t, h] : current_handlers_) calls.push_back(h);
}

void Handlers::players_changed(Calls& calls) const {
    for (const auto& [t, h] : players_handlers_) calls.push_back(h);
}

void Handlers::player(const std::string& owner, PlayerEvents events, Calls& calls) const {
    for (const auto& [t, h] : player_handlers_)
        if (h.owner == owner && events.has(h.event)) calls.push_back(h.handler);
}

void Handlers::post(Calls calls) {
    if (calls.empty()) return;
    {
        std::lock_guard lock(queue_mu_);
        for (auto& c : calls) queue_.push_back(std::move(c));
    }
    // Notified after the lock is released, so the woken thread need not wait for it.
    queue_cv_.notify_one();
}

void Handlers::run() {
    for (;;) {
        Calls batch;
        {
            std::unique_lock lock(queue_mu_);
            queue_cv_.wait(lock, [&] { return !queue_.empty(); });
            // The whole queue is taken, so handlers run without the lock, and calls posted
            // meanwhile go into the next batch.
            batch.swap(queue_);
        }
        for (auto& call : batch) {
            try {
                call();
            } catch (...) {
                // A handler's failure must not end the dispatching of everyone else's.
            }
        }
    }
}

}  // namespace corvexa::platform::mpris
