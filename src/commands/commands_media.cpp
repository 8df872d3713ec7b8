// The media and volume commands. The media ones run as tasks and decode their arguments
// there; the volume ones run within the call. Each reads the media controller's ports, which
// run() keeps as shared state, before its other arguments.
#include "commands/command_row.h"
#include "media/media_actions.h"
#include "media/media_ports.h"
#include "media/volume_commands.h"

namespace corvexa {

namespace {

using Media = media::MediaSourcesPtr;
using App = shell::AppHandlePtr;

// Turns a volume reading into its JSON object text, or passes the reading's error text on as the
// rejection.
CommandOutput volume_answer(const Result<media::VolumeInfo>& r) {
    if (!r) return make_error(r.error());
    return media::to_json(*r);
}

// One of the media actions that take nothing from the page.
CommandDef action(const char* name,
                  Result<bool> (*body)(shell::AppHandle&, const media::MediaPorts&)) {
    // Every row built here runs as a task on the media session. Its body receives the app handle
    // and the shared media sources and answers the handler's true, false or error.
    return command(
        name, Runs::Task, ActsOn::MediaSession, Answer::Boolean, takes(arg::state<Media>()),
        [body](const App& app, const Media& m) { return answer_boolean(body(*app, m->ports())); });
}

}  // namespace

// Ten rows. The seven media-session rows run as tasks. The three volume rows run within the call
// on their own Volume lane, so a media task that hangs does not hold up a volume change.
std::vector<CommandDef> media_commands() {
    return {
        command("get_media_info", Runs::Task, ActsOn::MediaSession, Answer::Object,
                takes(arg::state<Media>()),
                [](const Media& m) -> CommandOutput {
                    // Unlike the other media-session rows, this one takes only the shared sources
                    // and no app handle.
                    return media::to_json(media::handle_get_media_info(m->ports()));
                }),
        action("play_pause", media::handle_play_pause),
        action("next", media::handle_next),
        action("prev", media::handle_prev),
        command("seek", Runs::Task, ActsOn::MediaSession, Answer::Boolean,
                takes(arg::state<Media>(), arg::u64("positionMs")),
                [](const App& app, const Media& m, std::uint64_t position) {
                    // positionMs is decoded as an unsigned 64-bit integer, so a negative,
                    // fractional or exponent-written value is refused before the handler runs.
                    return answer_boolean(media::handle_seek(*app, m->ports(), position));
                }),
        action("toggle_shuffle", media::handle_toggle_shuffle),
        command("set_repeat", Runs::Task, ActsOn::MediaSession, Answer::Boolean,
                takes(arg::state<Media>(), arg::text("mode")),
                [](const App& app, const Media& m, const std::string& mode) {
                    return answer_boolean(media::handle_set_repeat(*app, m->ports(), mode));
                }),
        command(
            "get_volume", Runs::Call, ActsOn::Volume, Answer::Object, takes(arg::state<Media>()),
            [](const Media& m) { return volume_answer(media::read_current_volume(m->ports())); }),
        command("set_volume", Runs::Call, ActsOn::Volume, Answer::Object,
                takes(arg::state<Media>(), arg::u8("volume")),
                [](const App& app, const Media& m, std::uint8_t volume) {
                    // volume is decoded as U8, so only whole numbers from 0 to 255 reach the
                    // handler; 256, for example, fails at decoding.
                    return volume_answer(media::handle_set_volume(*app, m->ports(), volume));
                }),
        command("toggle_mute", Runs::Call, ActsOn::Volume, Answer::Object,
                takes(arg::state<Media>()),
                [](const App& app, const Media& m) {
                    return volume_answer(media::handle_toggle_mute(*app, m->ports()));
                }),
    };
}

}  // namespace corvexa
