/*
 * Fakes of the media-session port, whose answers are public fields the test sets and which record
 * what they were asked. A FakePictureSource hands out a new FakePictureStream on each open,
 * copying its bytes, type, size and failure count, so every stream reads from the start on its
 * own. FakeMediaSession answers reads from its Result fields, logs each action by name, and keeps
 * event handlers in a token map. FakeMediaSessionManager lists sessions and, when fired, passes
 * itself as sender, so it must be owned by a shared_ptr, as FakeMediaSessionService's make_shared
 * provides. The service hands out that one manager, or the set failure, on every request.
 */
#pragma once
// Test doubles of the media-session port: sessions whose every read and answer is set by
// the test, a manager that lists them, and a service that hands the manager out. Each
// records what it was asked.
#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/media_sessions.h"

namespace corvexa::fakes {

class FakePictureStream : public platform::PictureStream {
  public:
    std::optional<std::uint64_t> reported_size;
    std::optional<std::string> type;
    std::vector<std::uint8_t> bytes;
    std::size_t pos = 0;
    int fail_after_reads = -1;    // reads that succeed before one fails; -1: never fails
    std::size_t chunk_limit = 0;  // 0: as asked; else at most this many bytes a read

    std::optional<std::uint64_t> size() override { return reported_size; }
    std::optional<std::string> content_type() override { return type; }
    Result<std::vector<std::uint8_t>> read(std::size_t max) override {
        // With fail_after_reads at 2, the first two reads succeed (2→1→0) and every read from then
        // on fails, since the count stays at 0.
        if (fail_after_reads == 0) return make_error("read failed");
        if (fail_after_reads > 0) --fail_after_reads;
        // Clamping to what remains keeps pos within bytes, so a read at the end returns an empty
        // vector: 10 bytes, pos 8, max 4 gives 2 bytes.
        std::size_t n = std::min(max, bytes.size() - pos);
        // With chunk_limit 3 and max 8, a read gives at most 3 bytes, so the caller has to loop.
        if (chunk_limit) n = std::min(n, chunk_limit);
        std::vector<std::uint8_t> out(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                                      bytes.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
        return out;
    }
};

class FakePictureSource : public platform::PictureSource {
  public:
    std::vector<std::uint8_t> bytes;
    std::optional<std::uint64_t> reported_size;  // none: the size of `bytes`
    std::optional<std::string> type;
    bool fail_open = false;
    int fail_after_reads = -1;
    // Atomic, so a test can read the count while another thread opens streams.
    std::atomic<int> opens{0};

    FakePictureSource() = default;
    FakePictureSource(std::vector<std::uint8_t> b, std::optional<std::string> t = std::nullopt)
        : bytes(std::move(b)), type(std::move(t)) {}

    Result<std::unique_ptr<platform::PictureStream>> open() override {
        // Counted before the fail_open check, so failed opens are counted too.
        ++opens;
        if (fail_open) return make_error("open failed");
        auto s = std::make_unique<FakePictureStream>();
        // With no reported_size set, the stream reports the real byte count; setting one lets the
        // reported size differ from the bytes.
        s->reported_size =
            reported_size ? reported_size : std::optional<std::uint64_t>(bytes.size());
        s->type = type;
        s->bytes = bytes;
        s->fail_after_reads = fail_after_reads;
        return std::unique_ptr<platform::PictureStream>(std::move(s));
    }
};

inline platform::PlaybackControls all_controls(bool enabled) {
    // All seven controls get the same flag.
    return {enabled, enabled, enabled, enabled, enabled, enabled, enabled};
}

inline platform::PlaybackInfo playback(platform::PlaybackStatus status) {
    platform::PlaybackInfo info;
    // The status is stored as its integer value.
    info.status = static_cast<int>(status);
    info.controls = all_controls(true);
    return info;
}

class FakeMediaSession : public platform::MediaSession {
  public:
    explicit FakeMediaSession(std::string app_id = "",
                              std::optional<platform::PlaybackStatus> status = std::nullopt)
        : app_id_(std::move(app_id)) {
        // Without a status, playback_ keeps its default error, so playback_info fails.
        if (status) playback_ = playback(*status);
    }

    // What the reads give.
    Result<std::string> app_id_;
    // Properties default to an empty value, while playback and timeline default to errors.
    Result<platform::MediaProperties> properties_ = platform::MediaProperties{};
    Result<platform::PlaybackInfo> playback_ = make_error("no playback info");
    Result<platform::Timeline> timeline_ = make_error("no timeline");
    // What every action answers.
    Result<bool> answer_ = true;
    // Events whose registration fails, and whose removal fails.
    std::vector<Event> failing_add, failing_remove;

    // What was asked.
    std::vector<std::string> actions;
    std::optional<std::int64_t> position_asked;
    std::optional<bool> shuffle_asked;
    std::optional<platform::RepeatMode> repeat_asked;

    Result<std::string> source_app_id() override { return app_id_; }
    Result<platform::MediaProperties> media_properties() override { return properties_; }
    Result<platform::PlaybackInfo> playback_info() override { return playback_; }
    Result<platform::Timeline> timeline() override { return timeline_; }
    Result<bool> skip_next() override { return act("next"); }
    Result<bool> skip_previous() override { return act("prev"); }
    Result<bool> toggle_play_pause() override { return act("play_pause"); }
    // Each change call overwrites the last value asked, so only the most recent request is
    // visible.
    Result<bool> change_position(std::int64_t p) override {
        position_asked = p;
        return act("seek");
    }
    Result<bool> change_shuffle(bool on) override {
        shuffle_asked = on;
        return act("shuffle");
    }
    Result<bool> change_repeat(platform::RepeatMode m) override {
        repeat_asked = m;
        return act("repeat");
    }

    // Tokens start at 1 and grow with each successful add; a failing add uses no token.
    Result<platform::EventToken> add_event_handler(Event e, std::function<void()> h) override {
        std::lock_guard lock(mu_);
        if (std::find(failing_add.begin(), failing_add.end(), e) != failing_add.end())
            return make_error("add failed");
        auto token = ++next_token_;
        handlers_[token] = {e, std::move(h)};
        return token;
    }
    Result<void> remove_event_handler(Event e, platform::EventToken token) override {
        std::lock_guard lock(mu_);
        // The handler is erased before the failure check, so a failing removal still drops it and
        // handler_count goes down.
        handlers_.erase(token);
        if (std::find(failing_remove.begin(), failing_remove.end(), e) != failing_remove.end())
            return make_error("remove failed");
        return {};
    }

    std::size_t handler_count() const {
        std::lock_guard lock(mu_);
        return handlers_.size();
    }
    // Calls every handler registered for `e`.
    void fire(Event e) {
        // Handlers are copied under the lock and called after it is released; since mu_ is not
        // recursive, a handler that adds or removes handlers would otherwise deadlock.
        std::vector<std::function<void()>> calls;
        {
            std::lock_guard lock(mu_);
            for (auto& [t, h] : handlers_)
                if (h.first == e) calls.push_back(h.second);
        }
        for (auto& c : calls) c();
    }

  private:
    // Records the action name and returns the shared answer_, so every action gives the same
    // result.
    Result<bool> act(const char* what) {
        actions.emplace_back(what);
        return answer_;
    }
    mutable std::mutex mu_;
    platform::EventToken next_token_ = 0;
    std::map<platform::EventToken, std::pair<Event, std::function<void()>>> handlers_;
};

class FakeMediaSessionManager : public platform::MediaSessionManager,
                                public std::enable_shared_from_this<FakeMediaSessionManager> {
  public:
    // By default there is no current session: a successful empty pointer, not an error.
    Result<platform::MediaSessionPtr> current_ = platform::MediaSessionPtr{};
    Result<std::vector<platform::MediaSessionPtr>> sessions_ =
        std::vector<platform::MediaSessionPtr>{};
    bool fail_add_handlers = false;

    void set_sessions(std::vector<platform::MediaSessionPtr> s) {
        std::lock_guard lock(mu_);
        sessions_ = std::move(s);
    }
    void set_current(platform::MediaSessionPtr s) {
        std::lock_guard lock(mu_);
        current_ = std::move(s);
    }

    Result<platform::MediaSessionPtr> current_session() override {
        std::lock_guard lock(mu_);
        return current_;
    }
    Result<std::vector<platform::MediaSessionPtr>> sessions() override {
        std::lock_guard lock(mu_);
        return sessions_;
    }
    Result<platform::EventToken> add_current_session_changed(
        platform::ManagerEventHandler h) override {
        return add(std::move(h));
    }
    Result<platform::EventToken> add_sessions_changed(platform::ManagerEventHandler h) override {
        return add(std::move(h));
    }
    std::size_t handler_count() const {
        std::lock_guard lock(mu_);
        return handlers_.size();
    }
    // Calls every registered handler with this manager as the sender.
    void fire() {
        std::vector<platform::ManagerEventHandler> calls;
        {
            std::lock_guard lock(mu_);
            calls = handlers_;
        }
        // shared_from_this needs this manager to be owned by a shared_ptr.
        auto self = shared_from_this();
        for (auto& c : calls) c(self);
    }

  private:
    Result<platform::EventToken> add(platform::ManagerEventHandler h) {
        std::lock_guard lock(mu_);
        if (fail_add_handlers) return make_error("add failed");
        handlers_.push_back(std::move(h));
        // The token is the handler count after the push, so the first handler gets 1, the second
        // 2.
        return static_cast<platform::EventToken>(handlers_.size());
    }
    mutable std::mutex mu_;
    std::vector<platform::ManagerEventHandler> handlers_;
};

class FakeMediaSessionService : public platform::MediaSessionService {
  public:
    // Every request hands out this same manager, so handlers and sessions set on it are what the
    // code under test sees.
    std::shared_ptr<FakeMediaSessionManager> manager = std::make_shared<FakeMediaSessionManager>();
    std::optional<platform::ManagerRequestFailure> failure;
    std::atomic<int> requests{0};

    // What read_ahead does (on the caller's thread), and what it answers; none: nothing, false.
    std::function<bool(platform::ReadAhead)> on_read_ahead;

    platform::ManagerRequest request() override {
        ++requests;
        // A set failure is returned in place of the manager; requests counts both outcomes.
        if (failure) return *failure;
        return platform::MediaSessionManagerPtr(manager);
    }
    bool read_ahead(platform::ReadAhead what) override {
        // Without on_read_ahead, nothing runs and the answer is false.
        return on_read_ahead ? on_read_ahead(what) : false;
    }
};

}  // namespace corvexa::fakes
