// A connection that owns more than one player name (a plain one and one per instance): what a
// reading of the bus brings of it, and such a player found by the media layer's first reading
// that then lets go of one of its names. The media layer reads the bus's players once per
// process, so this is a process of its own, and its first test is the first to touch the media
// layer, once the player holds both names.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "integration/media/media_services.h"
#include "integration/media/test_player.h"
#include "media/media_snapshot.h"
#include "platform/linux/mpris/mpris_players.h"

using namespace corvexa;
using namespace std::chrono_literals;
using media_it::eventually;
namespace mpris = corvexa::platform::mpris;

namespace {

// The player the media layer calls current; empty when none.
std::string current_app(const media::MediaPorts& ports) {
    auto request = ports.sessions->request();
    auto* manager = std::get_if<platform::MediaSessionManagerPtr>(&request);
    if (!manager || !*manager) return "";
    auto current = (*manager)->current_session();
    if (!current || !*current) return "";
    auto id = (*current)->source_app_id();
    return id ? *id : "";
}

// A player that holds its plain name and a per-instance one when the media layer first reads
// the bus, and is listed by the plain one, the smaller, lets go of that one: it never left, so
// it stays listed under the name it kept, current and shown.
TEST(PlayerNames, APlayerFoundWithTwoNamesStaysWhenItLetsGoOfOne) {
    const std::string plain = std::string(mpris::kPlayerPrefix) + "corvexax";
    media_it::TestPlayer player(media_it::named_player("corvexax", "Playing"));
    player.take_name(plain + ".instance42");

    const auto ports = media_it::linux_media_ports();
    media::MediaInfo m;
    ASSERT_TRUE(eventually([&] {
        m = media::build_media_info(ports);
        return m.status == "playing";
    })) << m.sourceApp;
    ASSERT_EQ(m.sourceApp, "corvexax");
    ASSERT_EQ(current_app(ports), "corvexax");

    player.drop_name(plain);
    EXPECT_TRUE(eventually([&] {
        return media_it::listed_session(ports, "corvexax.instance42") != nullptr;
    })) << "the player left the list with the first of its two names";
    m = media::build_media_info(ports);
    EXPECT_EQ(m.sourceApp, "corvexax.instance42");
    EXPECT_EQ(m.status, "playing");
    EXPECT_EQ(m.title, "corvexax");
    EXPECT_EQ(current_app(ports), "corvexax.instance42");
}

// The names `owner` is listed by.
std::vector<std::string> names_of(const std::vector<mpris::PlayerName>& players,
                                  const std::string& owner) {
    std::vector<std::string> out;
    for (const auto& p : players)
        if (p.owner == owner) out.push_back(p.bus_name);
    return out;
}

// The reading itself, over the media layer's own link: each of the two names comes with the
// one owner, and the list made from it keeps both, so that the connection is no player gone
// when the bus announces that it let go of the smaller.
TEST(PlayerNames, AReadingBringsEveryNameOfAConnectionAndTheListKeepsThem) {
    const std::string plain = std::string(mpris::kPlayerPrefix) + "corvexareading";
    const std::string instance = plain + ".instance7";
    media_it::TestPlayer player(media_it::named_player("corvexareading", "Paused"));
    player.take_name(instance);

    const auto ignore = [](platform::dbus::Message&) {};
    auto link = mpris::Link::open({ignore, ignore, ignore});
    ASSERT_TRUE(link) << link.error();
    (*link)->run([] {});
    const mpris::Caller call = [&](const std::string& destination, const std::string& interface,
                                   const std::string& method, const auto& arguments) {
        return (*link)->call(destination, interface, method, arguments);
    };

    auto read = mpris::read_players(call);
    ASSERT_TRUE(read) << read.error();
    std::map<std::string, std::string> ours;  // name -> owner
    for (const auto& p : *read)
        if (p.bus_name.rfind(plain, 0) == 0) ours[p.bus_name] = p.owner;
    ASSERT_EQ(ours.size(), 2u);
    const std::string owner = ours[plain];
    EXPECT_FALSE(owner.empty());
    EXPECT_EQ(ours[instance], owner);
    EXPECT_EQ(names_of(mpris::one_per_owner(*read), owner), std::vector<std::string>{plain});

    mpris::PlayerList list;
    const auto reading = list.begin_reading();
    EXPECT_TRUE(list.end_reading(reading, read).empty());
    EXPECT_EQ(names_of(list.players(), owner), std::vector<std::string>{plain});

    player.drop_name(plain);
    EXPECT_FALSE(list.on_owner_changed(plain, owner, "")) << "it still owns " << instance;
    EXPECT_EQ(names_of(list.players(), owner), std::vector<std::string>{instance});
    // A reading now agrees.
    read = mpris::read_players(call);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(names_of(*read, owner), std::vector<std::string>{instance});
    (*link)->leave();
}

}  // namespace
