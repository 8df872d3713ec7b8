#include "tracker/categorizer.h"

#include <string>

#include "base/text.h"
#include "tracker/app_keywords.h"
#include "tracker/linux_app_kinds.h"

namespace corvexa::tracker {

namespace {

template <std::size_t N>
bool contains_any(std::string_view text, const std::array<std::string_view, N>& keys) {
    for (std::string_view k : keys)
        if (text.find(k) != std::string_view::npos) return true;
    return false;
}

template <std::size_t N>
bool equals_any(std::string_view text, const std::array<std::string_view, N>& names) {
    for (std::string_view n : names)
        if (n.size() == text.size() && n == text) return true;
    return false;
}

// An entry left empty (a list shorter than its declared size) would match every text.
template <std::size_t N>
constexpr bool all_filled(const std::array<std::string_view, N>& keys) {
    for (std::string_view k : keys)
        if (k.empty()) return false;
    return true;
}
static_assert(all_filled(BROWSER_APP_NAMES) && all_filled(CHAT_APP_KEYS) &&
              all_filled(GAME_APP_KEYS) && all_filled(WORK_APP_KEYS) &&
              all_filled(CHAT_TITLE_KEYS) && all_filled(GAME_TITLE_KEYS) &&
              all_filled(WORK_TITLE_KEYS));

// The kind of a Linux executable name from the shared table, compared whole.
const LinuxAppName* linux_app(std::string_view name) {
    for (const LinuxAppName& row : LINUX_APP_NAMES)
        if (row.name == name) return &row;
    return nullptr;
}

}  // namespace

AppCategory categorize_app(std::string_view appName, std::string_view title) {
    const std::string name = lower_case(appName);
    const std::string_view stem = without_every_exe(name);
    const std::string lower_title = lower_case(title);

    // The word lists were written for Windows file names and catch Linux names only by
    // accident ("geary", a mail client, contains "ea"): a name Linux gives a known kind of
    // program is judged by its kind first.
    const LinuxAppName* known = linux_app(name);
    if (known && known->kind == LinuxAppKind::messenger) return AppCategory::Chat;
    if (known && known->kind != LinuxAppKind::browser) return AppCategory::Game;

    AppCategory fallback;
    if (known || stem.empty() || equals_any(stem, BROWSER_APP_NAMES)) {
        fallback = AppCategory::Web;
    } else {
        if (contains_any(stem, CHAT_APP_KEYS)) return AppCategory::Chat;
        if (contains_any(stem, GAME_APP_KEYS)) return AppCategory::Game;
        if (contains_any(stem, WORK_APP_KEYS)) return AppCategory::Work;
        fallback = AppCategory::Work;
    }
    if (contains_any(lower_title, CHAT_TITLE_KEYS)) return AppCategory::Chat;
    if (contains_any(lower_title, GAME_TITLE_KEYS)) return AppCategory::Game;
    if (contains_any(lower_title, WORK_TITLE_KEYS)) return AppCategory::Work;
    return fallback;
}

}  // namespace corvexa::tracker
