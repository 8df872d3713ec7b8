/*
 * Checks the text helpers that link a media session to audio processes: app_name_tokens splits an
 * app id into search tokens, app_matches_names and tokens_match_session test tokens by
 * containment, and process_name_from_session_id pulls a process name out of an audio session id.
 */
#include "media/name_tokens.h"

#include <gtest/gtest.h>

#include "media/text_case.h"

using namespace corvexa::media;
using Tokens = std::vector<std::string>;

TEST(AppNameTokens, StemAliasesAndPiecesInOrder) {
    // Tokens keep their order and duplicates, digit-only pieces do not appear, and only a
    // lower-case ".exe" suffix is stripped; an empty text or a bare ".exe" gives none, and a
    // capitalised name yields one token fewer than its lower-case form.
    struct Case {
        std::string text;
        Tokens tokens;
    } cases[] = {
        {"spotify.exe", {"spotify", "spotify", "spotify"}},
        {"app.exe", {"app"}},
        {"microsoft.zunemusic_8wekyb3d8bbwe!microsoft.zunemusic",
         {"microsoft.zunemusic_8wekyb3d8bbwe!microsoft.zunemusic", "mediaplayer", "zunemusic",
          "zunemusic", "8wekyb3d8bbwe", "zunemusic"}},
        {"yandex.exe", {"yandex", "yandex", "browser", "yandex"}},
        {"308046b0af4a39cb", {"308046b0af4a39cb", "firefox", "308046b0af4a39cb"}},
        {"knowledgebase", {"knowledgebase", "msedge", "knowledgebase"}},
        {"a-b_c", {"a-b_c"}},
        {"", {}},
        {".exe", {}},
        {"Spotify.exe", {"Spotify", "Spotify"}},
        // White space does not separate; ".EXE" is not the extension.
        {"my player.EXE", {"my player.EXE", "my player", "EXE"}},
        {"firefox.instance_1_84", {"firefox.instance_1_84", "firefox", "firefox", "instance"}},
    };
    for (const auto& c : cases) EXPECT_EQ(app_name_tokens(c.text), c.tokens) << c.text;
}

TEST(AppMatchesNames, TokenAndNameContainEachOther) {
    // A match needs a non-empty token and name where either contains the other; an empty list, an
    // empty name or an empty app id never match.
    EXPECT_TRUE(app_matches_names("spotify.exe", {"spotify"}));
    EXPECT_FALSE(app_matches_names("spotify.exe", {}));
    EXPECT_FALSE(app_matches_names("spotify.exe", {""}));
    EXPECT_FALSE(app_matches_names("", {"spotify"}));
    EXPECT_FALSE(app_matches_names("chrome", {"msedge"}));
    EXPECT_TRUE(app_matches_names("msedge", {"msedgewebview2"}));
    // The token contains the name.
    EXPECT_TRUE(app_matches_names("mpv", {"mp"}));
    EXPECT_TRUE(app_matches_names("firefox.instance_1_84", {"vlc", "firefox-esr"}));
}

TEST(TokensMatchSession, NameOrIdentifier) {
    Tokens t = {"spotify"};
    // A token matches when the process name contains it or it appears in the identifier; an empty
    // token list matches nothing, even an identical name.
    EXPECT_TRUE(tokens_match_session(t, "", "x|spotify|y"));
    EXPECT_FALSE(tokens_match_session(t, "", "x|y"));
    EXPECT_TRUE(tokens_match_session(t, "spotifyd", ""));
    EXPECT_FALSE(tokens_match_session(t, "vlc", "vlc|vlc media player"));
    EXPECT_FALSE(tokens_match_session({}, "spotify", "spotify"));
}

TEST(ProcessNameFromSessionId, FirstExeAfterLastSeparator) {
    struct Case {
        // The name ends at the first ".exe" and starts after the last '|', '\' or ':' before it,
        // then is trimmed of Unicode white space and fully lower-cased. The ".exe" test is
        // case-sensitive, and in the second case the first ".exe" lies inside a directory name,
        // giving "tools".
        std::string id, name;
    } cases[] = {
        {"{0.0.0.00000000}.{abc}|\\device\\harddiskvolume3\\program "
         "files\\spotify\\spotify.exe%b{00000000-0000}",
         "spotify"},
        {"c:\\tools.exe.d\\player.exe", "tools"},
        {"x| Foo Bar .exe", "foo bar"},
        {"x|\\player.EXE", ""},
        {".exe", ""},
        {"mpv|mpv media player", ""},
        {"a:\xC3\x84Mp.exe", "\xC3\xA4mp"},  // full lower-casing beyond ASCII
        {"a|\xE2\x80\x83x.exe", "x"},        // Unicode white space is trimmed
    };
    for (const auto& c : cases) EXPECT_EQ(process_name_from_session_id(c.id), c.name) << c.id;
}
