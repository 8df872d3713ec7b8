// The X keysym each media key is sent as.
#include "platform/linux/x11/media_keys_xtest.h"

#include <X11/XF86keysym.h>
#include <gtest/gtest.h>

namespace corvexa::platform::linux_desktop {
namespace {

// Each listed media key is checked against the XF86 audio keysym from XF86keysym.h, which is the
// value it is sent as.
TEST(MediaKeysym, EachKeyIsItsXf86AudioKey) {
    EXPECT_EQ(media_keysym(MediaKey::NextTrack), XF86XK_AudioNext);
    EXPECT_EQ(media_keysym(MediaKey::PrevTrack), XF86XK_AudioPrev);
    EXPECT_EQ(media_keysym(MediaKey::Stop), XF86XK_AudioStop);
    // The play-pause toggle is sent as the play keysym; no pause keysym is involved.
    EXPECT_EQ(media_keysym(MediaKey::PlayPause), XF86XK_AudioPlay);
    EXPECT_EQ(media_keysym(MediaKey::VolumeMute), XF86XK_AudioMute);
    EXPECT_EQ(media_keysym(MediaKey::VolumeUp), XF86XK_AudioRaiseVolume);
    EXPECT_EQ(media_keysym(MediaKey::VolumeDown), XF86XK_AudioLowerVolume);
}

}  // namespace
}  // namespace corvexa::platform::linux_desktop
