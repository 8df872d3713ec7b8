// Which category a second goes to, from the application's file name and its window title.
#include "tracker/categorizer.h"

#include <gtest/gtest.h>

namespace corvexa::tracker {
namespace {

const char* name_of(AppCategory c) {
    switch (c) {
        case AppCategory::Work:
            return "Work";
        case AppCategory::Game:
            return "Game";
        case AppCategory::Chat:
            return "Chat";
        case AppCategory::Web:
            return "Web";
    }
    return "?";
}

TEST(Categorizer, Cases) {
    struct Case {
        const char* app;
        const char* title;
        AppCategory want;
    } cases[] = {
        {"Telegram.exe", "anything", AppCategory::Chat},
        {"steam.exe", "", AppCategory::Game},
        {"Code.exe", "", AppCategory::Work},
        {"chrome.exe", "YouTube - Google Chrome", AppCategory::Game},
        {"chrome.exe", "Pull requests · GitHub", AppCategory::Work},
        {"chrome.exe", "New Tab", AppCategory::Web},
        // Browsers by equality only: this one is an ordinary name, so Work by default.
        {"msedgewebview2.exe", "Settings", AppCategory::Work},
        {"msedgewebview2.exe", "Discord", AppCategory::Chat},
        {"", "Telegram", AppCategory::Chat},
        {"", "", AppCategory::Web},
        {"explorer.exe", "Downloads", AppCategory::Work},
        // Short entries match inside names; chat before game before work.
        {"idea64.exe", "", AppCategory::Game},
        {"UnrealEditor.exe", "", AppCategory::Game},
        {"SearchApp.exe", "", AppCategory::Game},
        {"teams.exe", "", AppCategory::Chat},
        // Upper-case Cyrillic in a browser title.
        {"firefox.exe", "ТЕЛЕГРАМ — Mozilla Firefox", AppCategory::Chat},
        {"firefox.exe", "ЯНДЕКС МУЗЫКА", AppCategory::Game},
        {"Spotify.exe", "", AppCategory::Game},
        {"cmd.exe.exe", "", AppCategory::Work},
        {"CHROME.EXE", "", AppCategory::Web},
        {"chrome.exe.exe", "", AppCategory::Web},
        {"my.exe.tool", "", AppCategory::Work},
        {".exe", "", AppCategory::Web},
        // The entries given by their role.
        {"Battle.net.exe", "", AppCategory::Game},
        {"chrome.exe", "Feed | vk.com", AppCategory::Chat},
        {"chrome.exe", "Inbox - mail.ru", AppCategory::Chat},
        {"chrome.exe", "Home / X.com", AppCategory::Chat},
        {"chrome.exe", "Play chess online - Chess.com", AppCategory::Game},
        {"chrome.exe", "agar.io", AppCategory::Game},
        {"chrome.exe", "localhost:5173 - app", AppCategory::Work},
        {"chrome.exe", "http://127.0.0.1:8000/", AppCategory::Work},
        // A title that holds keys of two lists: chat before game before work, as for names.
        {"firefox.exe", "r/Minecraft - Reddit", AppCategory::Chat},
        {"chrome.exe", "ytdl-org/youtube-dl · GitHub", AppCategory::Game},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(name_of(categorize_app(c.app, c.title)), name_of(c.want))
            << c.app << " / " << c.title;
}

// Names the Linux desktop gives: the table of kinds first, the word lists for the rest.
TEST(Categorizer, LinuxNames) {
    struct Case {
        const char* app;
        const char* title;
        AppCategory want;
    } cases[] = {
        // Browsers: the title decides, Web by default.
        {"firefox-esr", "YouTube — Mozilla Firefox", AppCategory::Game},
        {"firefox-esr", "Pull requests · GitHub — Mozilla Firefox", AppCategory::Work},
        {"firefox-esr", "", AppCategory::Web},
        {"firefox-esr", "Mozilla Firefox", AppCategory::Web},
        {"Firefox-ESR", "Telegram Web", AppCategory::Chat},  // after lower-casing
        {"google-chrome-stable", "New Tab", AppCategory::Web},
        {"chromium-browser", "GitHub", AppCategory::Work},
        {"firefox.real", "Tor Browser", AppCategory::Web},
        {"zen", "", AppCategory::Web},
        {"qutebrowser", "Twitch", AppCategory::Game},
        {"firefox", "Mozilla Firefox", AppCategory::Web},  // the lists' own name, as before
        // Media players and games, whatever the title.
        {"mpv", "song.mp3 - mpv", AppCategory::Game},
        {"totem", "GitHub", AppCategory::Game},
        {"jellyfinmediaplayer", "", AppCategory::Game},
        {"lutris", "Lutris", AppCategory::Game},
        {"gamescope", "", AppCategory::Game},
        {"wine64", "", AppCategory::Game},  // a wine program that could not be named
        {"eldenring.exe", "ELDEN RING", AppCategory::Game},  // one that could, by the lists
        // Messengers and mail, even where a list would say otherwise ("geary" holds "ea").
        {"geary", "Inbox", AppCategory::Chat},
        {"evolution", "YouTube newsletter", AppCategory::Chat},
        {"telegram-desktop", "", AppCategory::Chat},
        {"hexchat", "", AppCategory::Chat},
        // Equality only: a longer name or a Windows file of the same stem keeps the lists.
        {"mpv.exe", "", AppCategory::Work},
        {"geary-helper", "", AppCategory::Game},
        {"xterm", "", AppCategory::Work},
        {"code", "", AppCategory::Work},
        {"vlc", "", AppCategory::Game},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(name_of(categorize_app(c.app, c.title)), name_of(c.want))
            << c.app << " / " << c.title;
}

}  // namespace
}  // namespace corvexa::tracker
