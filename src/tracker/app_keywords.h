/*
 * Seven constant lists of lower-case keys that categorize_app searches: the app lists in the stem
 * it makes from the lowered file name, the title lists in the lowered window title. Chat is tried
 * before Game before Work, first with the app lists and then with the title lists, so a text
 * holding keys of two lists goes to the earlier list. Each declared array size must equal its
 * entry count. Extra entries do not compile, and missing ones leave empty entries that the
 * categorizer's static_assert rejects.
 */
#pragma once
// The categorizer's fixed word lists. A text matches a list when it contains one of its
// entries anywhere (bytes of UTF-8, no word boundaries); the order of the lists matters,
// the order inside a list does not.
#include <array>
#include <string_view>

namespace corvexa::tracker {

// Browser stems, compared as whole names.
inline constexpr std::array<std::string_view, 20> BROWSER_APP_NAMES = {
    "arc",      "edge",     "opera",    "brave",     "chrome",     "msedge",        "safari",
    "yandex",   "floorp",   "firefox",  "operagx",   "vivaldi",    "browser",       "opera_gx",
    "waterfox", "palemoon", "chromium", "librewolf", "torbrowser", "mullvadbrowser"};

// Searched first, so a stem holding a chat key is Chat even when it also holds a game or work key.
// Short keys such as "tg", "vk" and "line" match inside longer names: a stem "pipeline" holds
// "line" and counts as Chat.
inline constexpr std::array<std::string_view, 25> CHAT_APP_KEYS = {
    "telegram",   "tg",     "ayugram", "kotatogram", "unigram",    "discord",     "whatsapp",
    "viber",      "slack",  "skype",   "zoom",       "teams",      "thunderbird", "outlook",
    "mailspring", "signal", "element", "matrix",     "mattermost", "vk",          "vkontakte",
    "wechat",     "line",   "spark",   "mail"};

// The Game category also takes music and video players such as "vlc" and "spotify";
// category_counter sends all of them to gameSeconds.
inline constexpr std::array<std::string_view, 56> GAME_APP_KEYS = {
    "steam",        "steamwebhelper",
    "epicgames",    "epicgameslauncher",
    "battle.net",   "battlenet",
    "riotclient",   "riotclientservices",
    "eadesktop",    "origin",
    "ea",           "ubisoftconnect",
    "galaxyclient", "gog",
    "vkplay",       "cheatengine",
    "cs2",          "csgo",
    "dota",         "minecraft",
    "roblox",       "valorant",
    "genshin",      "honkai",
    "starrail",     "zenless",
    "gta",          "cyberpunk",
    "tarkov",       "witcher",
    "fortnite",     "pubg",
    "worldoftanks", "wot",
    "warthunder",   "apex",
    "overwatch",    "rust",
    "dayz",         "palworld",
    "helldivers",   "eldenring",
    "spotify",      "vlc",
    "mpc-hc",       "mpc-be",
    "potplayer",    "foobar2000",
    "aimp",         "winamp",
    "yandexmusic",  "deezer",
    "tidal",        "kmplayer",
    "gomp",         "musicbee"};

// A match returns Work at once, before any title list is searched. A stem matching no app list
// also falls back to Work, but only after the title lists are tried, so an entry here keeps a
// title such as "youtube" in an editor from turning it into Game.
inline constexpr std::array<std::string_view, 56> WORK_APP_KEYS = {
    "code",      "devenv",    "visualstudio", "cursor",      "windsurf",   "trae",
    "cline",     "zed",       "idea",         "pycharm",     "webstorm",   "clion",
    "goland",    "rider",     "phpstorm",     "rubymine",    "datagrip",   "androidstudio",
    "sublime",   "notepad++", "kate",         "terminal",    "powershell", "pwsh",
    "cmd",       "wt",        "alacritty",    "wezterm",     "kitty",      "warp",
    "docker",    "postman",   "insomnia",     "dbeaver",     "navicat",    "pgadmin",
    "tableplus", "figma",     "photoshop",    "illustrator", "premiere",   "afterfx",
    "lightroom", "blender",   "unity",        "unreal",      "godot",      "excel",
    "winword",   "powerpnt",  "notion",       "obsidian",    "logseq",     "sourcetree",
    "gitkraken", "wireshark"};

// Searched in the lowered title, so entries are lower case; the Cyrillic entries are UTF-8 bytes
// and match only the bytes lower_case returns.
inline constexpr std::array<std::string_view, 32> CHAT_TITLE_KEYS = {
    "telegram", "телеграм", "телега",  "discord",      "дискорд",      "whatsapp",  "ватсап",
    "вацап",    "viber",    "вайбер",  "slack",        "skype",        "скайп",     "zoom",
    "зум",      "teams",    "тимс",    "vk.com",       "vk messenger", "вконтакте", "mail.ru",
    "почта",    "gmail",    "outlook", "яндекс почта", "google meet",  "telemost",  "reddit",
    "реддит",   "twitter",  "x.com",   "твиттер"};

// Holds video and music sites, so a browser showing them counts as Game. Matching is by substring:
// a title containing "activity" holds "ivi" and goes to Game unless a chat key matched first.
inline constexpr std::array<std::string_view, 43> GAME_TITLE_KEYS = {
    "youtube",    "ютуб",          "twitch",       "твич",    "kick.com",    "netflix",
    "нетфликс",   "кинопоиск",     "kinopoisk",    "spotify", "спотифай",    "vk video",
    "вк видео",   "rutube",        "рутуб",        "аниме",   "anime",       "jut.su",
    "animego",    "shikimori",     "film",         "фильм",   "сериал",      "кино",
    "lordfilm",   "rezka",         "ivi",          "okko",    "premier",     "kion",
    "soundcloud", "яндекс музыка", "music.yandex", "poki",    "яндекс игры", "yandex games",
    "chess.com",  "lichess",       "krunker",      "agar.io", "slither.io",  "roblox",
    "minecraft"};

// Checked last. A title matching none of the three title lists keeps the fallback, which is Web
// for browsers and Work otherwise.
inline constexpr std::array<std::string_view, 38> WORK_TITLE_KEYS = {
    "github",        "gitlab",        "bitbucket", "stackoverflow", "stack exchange",
    "habr",          "figma",         "canva",     "notion",        "jira",
    "confluence",    "trello",        "chatgpt",   "claude",        "deepseek",
    "gemini",        "perplexity",    "copilot",   "openai",        "localhost",
    "127.0.0.1",     "vercel",        "supabase",  "firebase",      "google docs",
    "google sheets", "google slides", "miro",      "linear",        "asana",
    "clickup",       "codepen",       "replit",    "leetcode",      "kaggle",
    "huggingface",   "aws",           "azure"};

}  // namespace corvexa::tracker
