// The body text as a server that reads markup gets it.
#include "platform/linux/xdg/notifications_dbus.h"

#include <gtest/gtest.h>

namespace corvexa::platform::linux_desktop {
namespace {

TEST(EscapeBodyMarkup, EscapesTheThreeMarkupCharactersOnly) {
    EXPECT_EQ(escape_body_markup("Tom & Jerry <b>bold</b> it's \"q\" &amp;"),
              "Tom &amp; Jerry &lt;b&gt;bold&lt;/b&gt; it's \"q\" &amp;amp;");
}

}  // namespace
}  // namespace corvexa::platform::linux_desktop
