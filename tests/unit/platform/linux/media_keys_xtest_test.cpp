// Small pure pieces of the Linux desktop services.
#include <X11/XF86keysym.h>
#include <gtest/gtest.h>

#include "platform/linux/media_keys_xtest.h"
#include "platform/linux/notifications_dbus.h"

namespace corvexa::platform::linux_desktop {
namespace {

// PlayPause maps to the AudioPlay keysym; each other key maps to its namesake.
TEST(MediaKeysym, EachKeyIsItsXf86AudioKey) {
    EXPECT_EQ(media_keysym(MediaKey::NextTrack), XF86XK_AudioNext);
    EXPECT_EQ(media_keysym(MediaKey::PrevTrack), XF86XK_AudioPrev);
    EXPECT_EQ(media_keysym(MediaKey::Stop), XF86XK_AudioStop);
    EXPECT_EQ(media_keysym(MediaKey::PlayPause), XF86XK_AudioPlay);
    EXPECT_EQ(media_keysym(MediaKey::VolumeMute), XF86XK_AudioMute);
    EXPECT_EQ(media_keysym(MediaKey::VolumeUp), XF86XK_AudioRaiseVolume);
    EXPECT_EQ(media_keysym(MediaKey::VolumeDown), XF86XK_AudioLowerVolume);
}

// Only &, < and > are escaped, apostrophes and double quotes pass through, and an existing "&amp;"
// is escaped again.
TEST(EscapeBodyMarkup, EscapesTheThreeMarkupCharactersOnly) {
    EXPECT_EQ(escape_body_markup("Tom & Jerry <b>bold</b> it's \"q\" &amp;"),
              "Tom &amp; Jerry &lt;b&gt;bold&lt;/b&gt; it's \"q\" &amp;amp;");
}

}  // namespace
}  // namespace corvexa::platform::linux_desktop
