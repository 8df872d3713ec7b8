/*
 * Tests setup_tray_and_window against a fake app and window that log each window operation as
 * text. The tests cover the tray's tooltip, menu, icon and handlers, and the window's size from a
 * stored scale.json. They also cover its placement from the monitor and being shown without focus,
 * plus failures of the tray, the monitor query or single window steps. The fixture points APPDATA
 * at a private temporary folder, and EnvGuard puts the variable back afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app_hooks.h"
#include "fakes/fake_app.h"
#include "support/files.h"

namespace corvexa {
namespace {

namespace fs = std::filesystem;
using fakes::FakeApp;
using Ops = std::vector<std::string>;

class SetupHook : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("APPDATA", tmp_.c_str(), 1);
        app = std::make_shared<FakeApp>();
        w = app->main_window();
        // Placement is measured from this 1920x1040 area, as the expected positions below show.
        w->set_monitor(fakes::make_monitor(1.0, 0, 0, 1920, 1040));
    }
    void store_scale(const std::string& content) {
        support::write_text(tmp_ / "Corvexa" / "scale.json", content);
    }

    std::shared_ptr<FakeApp> app;
    std::shared_ptr<fakes::FakeWindow> w;
    support::EnvGuard appdata_{"APPDATA"};
    support::TempDir tmp_dir_{"corvexa-setup"};
    // Declared after tmp_dir_, so it is initialized from a folder that already exists.
    fs::path tmp_ = tmp_dir_.path();
};

TEST_F(SetupHook, BuildsTheTrayMenuAndIcon) {
    Image icon;
    icon.width = icon.height = 1;
    icon.rgba = {1, 2, 3, 4};
    app->set_default_icon(icon);
    ASSERT_TRUE(setup_tray_and_window(app));
    auto tray = app->tray();
    ASSERT_TRUE(tray);
    EXPECT_EQ(tray->tooltip, "Corvexa 3.0");
    ASSERT_TRUE(tray->icon);
    EXPECT_EQ(tray->icon->rgba, icon.rgba);

    ASSERT_EQ(tray->menu.size(), 5u);
    const struct {
        bool separator;
        const char* id;
        const char* text;
    } expected[] = {
        {false, "show", "Показать виджет"},  {false, "pill", "Свернуть в пилюлю"},
        {false, "hide", "Скрыть виджет"},    {true, "", ""},
        {false, "quit", "Выход из Corvexa"},
    };
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const auto& item = tray->menu[i];
        EXPECT_EQ(item.separator, expected[i].separator);
        if (item.separator) continue;
        EXPECT_EQ(item.id, expected[i].id);
        EXPECT_EQ(item.text, expected[i].text);
        EXPECT_TRUE(item.enabled);
        EXPECT_FALSE(item.accelerator);
    }

    // The handlers are the tray's: a menu choice and a left release reach the window.
    ASSERT_TRUE(tray->on_menu_event && tray->on_icon_event);
    // Clears the log so that only the hide handler's operation is seen.
    w->clear_ops();
    tray->on_menu_event(*app, "hide");
    EXPECT_EQ(w->ops(), (Ops{"hide"}));
    // After the hide, the icon event makes the window visible again.
    tray->on_icon_event(*app, shell::TrayIconEvent{});
    EXPECT_TRUE(w->visible());
}

TEST_F(SetupHook, WithoutADefaultIconTheTrayHasNoImage) {
    ASSERT_TRUE(setup_tray_and_window(app));
    ASSERT_TRUE(app->tray());
    EXPECT_FALSE(app->tray()->icon);
}

TEST_F(SetupHook, ATrayFailureIsTheHooksErrorAndTouchesNoWindow) {
    app->fail_tray("no menu for you");
    auto r = setup_tray_and_window(app);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "no menu for you");
    // The hook stops at the tray failure before querying the monitor.
    EXPECT_TRUE(w->ops().empty());
}

TEST_F(SetupHook, PlacesTheSquareFromTheStoredScaleThenShowsWithoutFocus) {
    const struct {
        std::optional<std::string> stored;
        const char* size;
    } cases[] = {
        {std::nullopt, "set_size 286x286"}, {"110.4", "set_size 314x314"},
        {"120", "set_size 341x341"},        {"300", "set_size 355x355"},
        {"-5", "set_size 218x218"},         {"\"110\"", "set_size 286x286"},
        {"true", "set_size 286x286"},       {"{\"scale\": 110}", "set_size 286x286"},
        {"[110]", "set_size 286x286"},      {"null", "set_size 286x286"},
        {"not json", "set_size 286x286"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(none)"));
        // Removes the previous case's file so a missing-file case really has none.
        fs::remove_all(tmp_ / "Corvexa");
        if (c.stored) store_scale(*c.stored);
        w->clear_ops();
        // Starting hidden and minimized shows that setup itself makes the window visible and
        // restored.
        w->set_visible(false);
        w->set_minimized(true);
        ASSERT_TRUE(setup_tray_and_window(app));
        const auto ops = w->ops();
        // The operation order is current_monitor, set_size, set_position, show, unminimize. The
        // position is checked after the loop because it depends on the size.
        ASSERT_EQ(ops.size(), 5u);
        EXPECT_EQ(ops[0], "current_monitor");
        EXPECT_EQ(ops[1], c.size);
        EXPECT_EQ(ops[3], "show");
        EXPECT_EQ(ops[4], "unminimize");
        EXPECT_FALSE(w->focused());
        EXPECT_TRUE(w->visible());
        EXPECT_FALSE(w->minimized());
    }
    // The placement itself: 16 and 10 from the work area's right and bottom edges.
    store_scale("110.4");
    w->clear_ops();
    ASSERT_TRUE(setup_tray_and_window(app));
    // 1920 minus 314 minus 16 is 1590, and 1040 minus 314 minus 10 is 716.
    EXPECT_EQ(w->ops()[2], "set_position 1590,716");
}

TEST_F(SetupHook, WithoutAMonitorTheWindowIsShownWhereItIs) {
    for (bool query_fails : {false, true}) {
        SCOPED_TRACE(query_fails ? "query fails" : "no monitor");
        w->clear_ops();
        // With no monitor, or a failing monitor query, the size and position steps are skipped.
        w->set_monitor(std::nullopt);
        if (query_fails) w->fail("current_monitor");
        ASSERT_TRUE(setup_tray_and_window(app));
        EXPECT_EQ(w->ops(), (Ops{"current_monitor", "show", "unminimize"}));
    }
}

TEST_F(SetupHook, FailedWindowStepsAreDropped) {
    for (const char* op : {"set_size", "set_position", "show"}) w->fail(op);
    ASSERT_TRUE(setup_tray_and_window(app));
    // Failed steps are still logged as attempts, and the hook goes on. The position is 1920 minus
    // 286 minus 16 and 1040 minus 286 minus 10.
    EXPECT_EQ(w->ops(), (Ops{"current_monitor", "set_size 286x286", "set_position 1618,744", "show",
                             "unminimize"}));
}

TEST_F(SetupHook, WithoutAWindowTheTrayStillComesAndTheHookSucceeds) {
    app->remove_window();
    ASSERT_TRUE(setup_tray_and_window(app));
    EXPECT_TRUE(app->tray());
    // w still refers to the removed window, so an empty log shows the hook left it alone.
    EXPECT_TRUE(w->ops().empty());
}

}  // namespace
}  // namespace corvexa
