// What the shell takes from the application context: which window it creates and from which
// page, the names it gives the application and its web profile, the window icon, and the
// page's rights on the shell's features. How the window comes out on screen (size, frame,
// transparency, stacking, taskbar, focus, title) is checked on the real window in
// tests/integration/window.
#include <gtest/gtest.h>

#include "context/app_context.h"

namespace corvexa::context {
namespace {

TEST(AppContext, TheShellCreatesOneWindowMainShowingTheBundledPage) {
    AppContext ctx = build_app_context(assets::AssetTable{}, {});
    ASSERT_EQ(ctx.windows.size(), 1u);
    const WindowConfig& w = ctx.windows[0];
    EXPECT_EQ(w.label, "main");  // the label the commands, the events and the grant name
    EXPECT_TRUE(w.create);
    EXPECT_EQ(w.url, "index.html");
}

TEST(AppContext, TheApplicationAndItsWebProfileAreNamed) {
    AppContext ctx = build_app_context(assets::AssetTable{}, {});
    EXPECT_EQ(ctx.identity.product_name, "Corvexa");
    EXPECT_EQ(ctx.identity.version, "3.0.0");
    // The web profile's name: the page's local storage belongs to it.
    EXPECT_EQ(ctx.identity.identifier, "com.brindlecove.app");
}

TEST(AppContext, WithoutIconBytesThereIsNoWindowIcon) {
    EXPECT_FALSE(build_app_context(assets::AssetTable{}, {}).default_window_icon);
}

TEST(AppContext, TheGrantCoversOnlyTheShellFeaturesItNamesForWindowMain) {
    AppContext ctx = build_app_context(assets::AssetTable{}, {});
    EXPECT_TRUE(ctx.grant.allows("main", "shell:event.listen"));
    EXPECT_TRUE(ctx.grant.allows("main", "shell:store.set"));
    EXPECT_TRUE(ctx.grant.allows("main", "shell:notification.notify"));
    EXPECT_TRUE(ctx.grant.allows("main", "shell:window.internal_toggle_maximize"));
    EXPECT_FALSE(ctx.grant.allows("main", "shell:window.start_dragging"));
    EXPECT_FALSE(ctx.grant.allows("main", "shell:window.set_size"));
    EXPECT_FALSE(ctx.grant.allows("other", "shell:event.listen"));
}

}  // namespace
}  // namespace corvexa::context
