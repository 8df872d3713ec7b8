// The media and volume commands. The media ones run as tasks and decode their arguments
// there; the volume ones run within the call.
#include "commands/command_table.h"
#include "media/media_actions.h"
#include "media/media_ports.h"
#include "media/volume_commands.h"

namespace corvexa {

namespace {

// The media controller's ports, which run() keeps as shared state.
using Media = media::MediaSourcesPtr;

CommandOutput boolean_answer(const Result<bool>& r) {
    if (!r) return make_error(r.error());
    return std::string(*r ? "true" : "false");
}

CommandOutput volume_answer(const Result<media::VolumeInfo>& r) {
    if (!r) return make_error(r.error());
    return media::to_json(*r);
}

// A body that reads the media controller's ports, which run() keeps as shared state.
CommandBody with_ports(
    std::function<CommandOutput(CommandContext&, const media::MediaPorts&)> body) {
    return [body = std::move(body)](CommandContext& ctx) -> CommandOutput {
        CORVEXA_ARG(m, ctx.state<Media>());
        return body(ctx, m->ports());
    };
}

CommandDef action(const char* name,
                  Result<bool> (*body)(shell::AppHandle&, const media::MediaPorts&)) {
    return {name, Runs::Task, ActsOn::MediaSession,
            with_ports([body](CommandContext& ctx, const media::MediaPorts& ports) {
                return boolean_answer(body(*ctx.app, ports));
            })};
}

}  // namespace

std::vector<CommandDef> media_commands() {
    using Ports = const media::MediaPorts&;
    return {
        {"get_media_info", Runs::Task, ActsOn::MediaSession,
         with_ports([](CommandContext&, Ports ports) -> CommandOutput {
             return media::to_json(media::handle_get_media_info(ports));
         })},
        action("play_pause", media::handle_play_pause),
        action("next", media::handle_next),
        action("prev", media::handle_prev),
        {"seek", Runs::Task, ActsOn::MediaSession,
         with_ports([](CommandContext& ctx, Ports ports) -> CommandOutput {
             CORVEXA_ARG(position, ctx.args.u64("positionMs"));
             return boolean_answer(media::handle_seek(*ctx.app, ports, position));
         })},
        action("toggle_shuffle", media::handle_toggle_shuffle),
        {"set_repeat", Runs::Task, ActsOn::MediaSession,
         with_ports([](CommandContext& ctx, Ports ports) -> CommandOutput {
             CORVEXA_ARG(mode, ctx.args.text("mode"));
             return boolean_answer(media::handle_set_repeat(*ctx.app, ports, mode));
         })},
        {"get_volume", Runs::Call, ActsOn::Volume, with_ports([](CommandContext&, Ports ports) {
             return volume_answer(media::read_current_volume(ports));
         })},
        {"set_volume", Runs::Call, ActsOn::Volume,
         with_ports([](CommandContext& ctx, Ports ports) -> CommandOutput {
             CORVEXA_ARG(volume, ctx.args.u8("volume"));
             return volume_answer(media::handle_set_volume(*ctx.app, ports, volume));
         })},
        {"toggle_mute", Runs::Call, ActsOn::Volume,
         with_ports([](CommandContext& ctx, Ports ports) {
             return volume_answer(media::handle_toggle_mute(*ctx.app, ports));
         })},
    };
}

}  // namespace corvexa
