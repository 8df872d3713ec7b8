// The current player as the media layer finds it when it first reaches the bus: of the players
// already playing then, the one that started last. The media layer reads the bus's players once
// per process, so this is a process of its own, and nothing in it touches the media layer
// before both players play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/media/media_services.h"
#include "media/media_snapshot.h"

using namespace corvexa;
using namespace std::chrono_literals;
using media_it::Child;
using media_it::eventually;
using media_it::status_of;

namespace {

std::string dir() {
    return media_it::tmp_dir() + "/start";
}

// Without sound, so that nothing but the current player's points tells the two apart.
std::vector<std::string> mpv(const std::string& file) {
    return media_it::mpv_without_sound(dir() + "/" + file);
}

TEST(CurrentAtStart, OfThePlayersAlreadyPlayingTheNewestIsShown) {
    (void)std::system(("mkdir -p '" + dir() + "'").c_str());
    media_it::write_tone(dir() + "/a.flac", "Older", "The Band", 440);
    media_it::write_tone(dir() + "/b.flac", "Newer", "The Band", 660);
    Child older(mpv("a.flac"));
    ASSERT_TRUE(eventually([] { return status_of("mpv") == "Playing"; }, 10s));
    Child newer(mpv("b.flac"));
    std::string second;
    ASSERT_TRUE(eventually([&] { return media_it::second_mpv_playing(second); }, 10s));

    // Both play and neither makes sound: alike but for the current player's points, and the
    // bus lists the older first, which would win a tie.
    const auto ports = media_it::linux_media_ports();
    media::MediaInfo m;
    EXPECT_TRUE(eventually([&] {
        m = media::build_media_info(ports);
        return m.status == "playing";
    }));
    EXPECT_EQ(m.sourceApp, second);
}

}  // namespace
