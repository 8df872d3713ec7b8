// Which of a player's handlers hear of a change: the track's facts, the playback state and
// the timeline each have their own properties, and only the changed player's handlers count.
#include "platform/linux/mpris/mpris_handlers.h"

#include <gtest/gtest.h>

namespace corvexa::platform::mpris {
namespace {

using Event = MediaSession::Event;

TEST(Handlers, AChangeReachesTheHandlersOfItsKindsOnItsPlayerOnly) {
    struct Case {
        Props changed;
        std::vector<std::string> invalidated;
        std::string heard;  // M: media properties, P: playback, T: timeline
    } cases[] = {
        {{{"Metadata", dbus::Variant(Props{})}}, {}, "MT"},
        {{}, {"Metadata"}, "MT"},
        {{{"PlaybackStatus", dbus::Variant(std::string("Paused"))}}, {}, "PT"},
        {{{"Rate", dbus::Variant(1.5)}}, {}, "PT"},
        {{{"Position", dbus::Variant(std::int64_t{5})}}, {}, "T"},
        {{{"CanSeek", dbus::Variant(true)}}, {}, "P"},
        {{}, {"LoopStatus"}, "P"},
        {{{"Volume", dbus::Variant(0.5)}}, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.changed.empty() ? c.invalidated.front() : c.changed.begin()->first);
        std::string heard;
        Handlers h;
        h.add_player(":1.5", Event::MediaProperties, [&] { heard += 'M'; });
        h.add_player(":1.5", Event::PlaybackInfo, [&] { heard += 'P'; });
        const EventToken removed = h.add_player(":1.5", Event::Timeline, [&] { heard += 'x'; });
        h.add_player(":1.5", Event::Timeline, [&] { heard += 'T'; });
        h.add_player(":1.6", Event::Timeline, [&] { heard += 'o'; });
        EXPECT_TRUE(h.remove_player(removed));
        EXPECT_FALSE(h.remove_player(removed));
        Handlers::Calls calls;
        h.player(":1.5", events_of(c.changed, c.invalidated), calls);
        for (auto& call : calls) call();
        EXPECT_EQ(heard, c.heard);
    }
}

}  // namespace
}  // namespace corvexa::platform::mpris
