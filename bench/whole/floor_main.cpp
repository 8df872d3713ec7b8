// The floor of the whole-program measurements: the program's own shell (the same Qt web view,
// window configuration, web view switches, profile and built-in shell features) showing one
// nearly empty page, and nothing else: no tracker, no media controller, no tray, no hooks,
// no commands. Whatever the program costs above this is the program's own.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "context/app_context.h"
#include "context/assets/asset_table.h"
#include "main/browser_flags.h"
#include "platform/desktop.h"
#include "platform/linux/linux_desktop.h"
#include "shell/api/builder.h"

namespace {

void set_env(const char* name, const std::string& value) {
    if (setenv(name, value.c_str(), 1) != 0) {
        std::perror("corvexa_floor: setenv");
        std::exit(1);
    }
}

}  // namespace

int main() {
    // Exactly the program's web view switches.
    set_env("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", corvexa::kBrowserArgs);
    set_env("QTWEBENGINE_CHROMIUM_FLAGS",
            corvexa::chromium_flags(std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"), geteuid() == 0));

    corvexa::platform::install_desktop_services(corvexa::platform::linux_desktop::linux_desktop());
    auto builder = corvexa::shell::make_builder();
    builder->add_feature(corvexa::shell::Feature::KeyValueStore);
    builder->add_feature(corvexa::shell::Feature::Notification);
    // The same context as the program's (identity, window, grants), with the floor's table.
    auto app = builder->build(corvexa::context::build_app_context(
        corvexa::assets::embedded_assets(), corvexa::assets::window_icon_png()));
    if (!app) {
        std::fprintf(stderr, "corvexa_floor: %s\n", app.error().c_str());
        return 1;
    }
    (*app)->run([](int) {});
}
