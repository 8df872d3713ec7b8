#pragma once
// The desktop's media sessions: applications that publish what they play and accept
// transport requests (play/pause, next, seek, ...). One manager lists them and names the
// current one; every read may fail on its own, and a failed read is an empty optional or an
// error carrying the system's detail text (platform/error_detail.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/result.h"

namespace corvexa::platform {

// Playback status codes, numbered as the media controller's mapping expects.
enum class PlaybackStatus : int {
    Closed = 0,
    Opened = 1,
    Changing = 2,
    Stopped = 3,
    Playing = 4,
    Paused = 5
};

// Repeat modes, numbered likewise.
enum class RepeatMode : int { None = 0, Track = 1, List = 2 };

// A picture's bytes, opened for one read from the start.
class PictureStream {
  public:
    virtual ~PictureStream() = default;
    // The size the source reports, none when it cannot say.
    virtual std::optional<std::uint64_t> size() = 0;
    // The content type the source reports (for example "image/png"), none when unknown.
    virtual std::optional<std::string> content_type() = 0;
    // Up to `max` further bytes; an empty vector at the end.
    virtual Result<std::vector<std::uint8_t>> read(std::size_t max) = 0;
};

// Where a cover picture can be read from.
class PictureSource {
  public:
    virtual ~PictureSource() = default;
    virtual Result<std::unique_ptr<PictureStream>> open() = 0;
};

struct MediaProperties {
    std::optional<std::string> title;  // none: the read failed
    std::optional<std::string> artist;
    std::optional<std::string> album;
    std::shared_ptr<PictureSource> thumbnail;  // null: no picture, or the read failed
};

struct PlaybackControls {
    std::optional<bool> next_enabled;  // none: the read failed
    std::optional<bool> previous_enabled;
    std::optional<bool> pause_enabled;
    std::optional<bool> play_enabled;
    std::optional<bool> position_enabled;
    std::optional<bool> shuffle_enabled;
    std::optional<bool> repeat_enabled;
};

struct PlaybackInfo {
    std::optional<int> status;                 // a PlaybackStatus code; none: failed read
    std::optional<PlaybackControls> controls;  // none: failed read
    std::optional<bool> shuffle_active;        // none: unknown (no value or failed read)
    std::optional<int> repeat_mode;            // a RepeatMode code; none: no value or failed
};

// Times in 100 ns units; last_updated on the FILETIME scale (100 ns since 1601-01-01 UTC).
struct Timeline {
    std::optional<std::int64_t> start;
    std::optional<std::int64_t> end;
    std::optional<std::int64_t> position;
    std::optional<std::int64_t> last_updated;
};

using EventToken = std::uint64_t;

class MediaSession {
  public:
    enum class Event { MediaProperties, PlaybackInfo, Timeline };

    virtual ~MediaSession() = default;

    // The application's id (the player's name on the bus).
    virtual Result<std::string> source_app_id() = 0;
    virtual Result<MediaProperties> media_properties() = 0;
    virtual Result<PlaybackInfo> playback_info() = 0;
    virtual Result<Timeline> timeline() = 0;

    // Transport requests: the player's own answer (true: accepted), or the system's detail.
    virtual Result<bool> skip_next() = 0;
    virtual Result<bool> skip_previous() = 0;
    virtual Result<bool> toggle_play_pause() = 0;
    virtual Result<bool> change_position(std::int64_t position_100ns) = 0;
    virtual Result<bool> change_shuffle(bool active) = 0;
    virtual Result<bool> change_repeat(RepeatMode mode) = 0;

    // Calls `handler` (on a thread of the layer's choosing) when that part of the session
    // changes, until removed.
    virtual Result<EventToken> add_event_handler(Event event, std::function<void()> handler) = 0;
    virtual Result<void> remove_event_handler(Event event, EventToken token) = 0;
};

using MediaSessionPtr = std::shared_ptr<MediaSession>;

class MediaSessionManager;
// `sender` is the manager that reports the change.
using ManagerEventHandler = std::function<void(const std::shared_ptr<MediaSessionManager>& sender)>;

class MediaSessionManager {
  public:
    virtual ~MediaSessionManager() = default;
    // The session the desktop calls current; null when there is none.
    virtual Result<MediaSessionPtr> current_session() = 0;
    // Every session in a stable order; a null entry is one that could not be had.
    virtual Result<std::vector<MediaSessionPtr>> sessions() = 0;
    virtual Result<EventToken> add_current_session_changed(ManagerEventHandler handler) = 0;
    virtual Result<EventToken> add_sessions_changed(ManagerEventHandler handler) = 0;
};

using MediaSessionManagerPtr = std::shared_ptr<MediaSessionManager>;

// Failure of a manager request: whether it could not be started or its answer failed.
struct ManagerRequestFailure {
    enum class Stage { Start, Wait };
    Stage stage = Stage::Start;
    std::string detail;
};

using ManagerRequest = std::variant<MediaSessionManagerPtr, ManagerRequestFailure>;

// What a reading ahead of a snapshot asks for.
enum class ReadAhead {
    Shown,             // what the session shown last may have changed
    ShownAndStatuses,  // that, and every other session's playback status
};

class MediaSessionService {
  public:
    virtual ~MediaSessionService() = default;
    // A manager for the sessions as they are now.
    virtual ManagerRequest request() = 0;
    // A snapshot follows shortly: asks the session shown last, without waiting, for what it
    // may have changed without saying so, to have it by then; with ShownAndStatuses also every
    // other session for its playback status, which the picking scores, and which a session
    // need not signal either. True while there is a session to ask, so that the caller reads
    // ahead of its next snapshot too; a service whose every read asks the session itself has
    // nothing to do.
    virtual bool read_ahead(ReadAhead) { return false; }
};

}  // namespace corvexa::platform
