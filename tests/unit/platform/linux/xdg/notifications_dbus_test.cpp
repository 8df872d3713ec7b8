// The body text as a server gets it: escaped for one that reads markup, as typed for one that
// does not.
#include "platform/linux/xdg/notifications_dbus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvexa::platform::linux_desktop {
namespace {

TEST(EscapeBodyMarkup, EscapesTheThreeMarkupCharactersOnly) {
    EXPECT_EQ(escape_body_markup("Tom & Jerry <b>bold</b> it's \"q\" &amp;"),
              "Tom &amp; Jerry &lt;b&gt;bold&lt;/b&gt; it's \"q\" &amp;amp;");
}

TEST(EscapeBodyMarkup, EachCase) {
    struct Case {
        const char* given;
        const char* escaped;
    } cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"&", "&amp;"},
        {"<", "&lt;"},
        {">", "&gt;"},
        {"a<b>c&d", "a&lt;b&gt;c&amp;d"},
        {"&lt;", "&amp;lt;"},                            // an entity as typed stays as typed
        {"\"double\" 'single'", "\"double\" 'single'"},  // quotes are no markup in a body
        {"line\nnext\ttab", "line\nnext\ttab"},
        {"\u041f\u0440\u0438\u0432\u0435\u0442 \u2014 \u2713 \U0001F600",
         "\u041f\u0440\u0438\u0432\u0435\u0442 \u2014 \u2713 \U0001F600"},
        {"\u00ab<\u00e9>\u00bb", "\u00ab&lt;\u00e9&gt;\u00bb"},
    };
    for (const auto& c : cases) EXPECT_EQ(escape_body_markup(c.given), c.escaped) << c.given;
}

TEST(BodyForService, EscapedOnlyForAServiceThatListsBodyMarkup) {
    const std::string body = "5 < 6 & <b>x</b>";
    const std::string escaped = "5 &lt; 6 &amp; &lt;b&gt;x&lt;/b&gt;";
    struct Case {
        std::vector<std::string> capabilities;
        std::string sent;
    } cases[] = {
        {{"body", "body-markup"}, escaped},
        {{"actions", "body-hyperlinks", "body-markup", "persistence"}, escaped},
        {{"body-markup"}, escaped},
        {{"body"}, body},
        {{}, body},
        // the capability is named exactly
        {{"Body-Markup", "body-markup-extra", "body-markup "}, body},
    };
    for (const auto& c : cases) {
        std::string listed;
        for (const auto& cap : c.capabilities) listed += "[" + cap + "]";
        EXPECT_EQ(body_for_service(c.capabilities, body), c.sent) << listed;
    }
}

}  // namespace
}  // namespace corvexa::platform::linux_desktop
