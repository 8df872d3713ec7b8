/*
 * Checks the record that build_app_context makes from an empty asset table and an empty second
 * argument: the identity and package data, the one window's settings, the missing policy, script
 * interface and icon, and the grant. The table holds no assets, so every value checked here comes
 * from the builder itself.
 */
#include <gtest/gtest.h>

#include "context/app_context.h"

namespace corvexa::context {
namespace {

TEST(AppContext, IdentityAndTheOneWindow) {
    assets::AssetTable none{};
    AppContext ctx = build_app_context(none, {});
    EXPECT_EQ(ctx.identity.product_name, "Corvexa");
    EXPECT_EQ(ctx.identity.version, "3.0.0");
    EXPECT_EQ(ctx.identity.identifier, "com.brindlecove.app");
    EXPECT_EQ(ctx.package_info.version.major, 3u);
    EXPECT_EQ(ctx.package_info.authors, "Corvexworks");
    EXPECT_FALSE(ctx.content_security_policy);
    EXPECT_FALSE(ctx.global_script_interface);
    // The ASSERT stops the test when the count is wrong, so windows[0] is never read from an empty
    // list.
    ASSERT_EQ(ctx.windows.size(), 1u);
    const WindowConfig& w = ctx.windows[0];
    EXPECT_EQ(w.label, "main");
    EXPECT_EQ(w.url, "index.html");
    EXPECT_EQ(w.title, "Corvexa");
    EXPECT_EQ(w.width, 320);
    EXPECT_EQ(w.height, 286);
    EXPECT_FALSE(w.resizable);
    EXPECT_FALSE(w.decorations);
    EXPECT_TRUE(w.transparent);
    EXPECT_FALSE(w.shadow);
    EXPECT_TRUE(w.always_on_top);
    EXPECT_TRUE(w.skip_taskbar);
    EXPECT_TRUE(w.focus);
    EXPECT_TRUE(w.visible);
    EXPECT_TRUE(w.drag_drop_enabled);
    EXPECT_FALSE(w.incognito);
    // No icon bytes: the record simply has no default window icon.
    EXPECT_FALSE(ctx.default_window_icon);
}

// allows takes the window label first and the feature second. Features are granted one by one, so
// toggle_maximize passes while start_dragging and set_size do not, and a label other than main is
// refused even a granted feature.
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
