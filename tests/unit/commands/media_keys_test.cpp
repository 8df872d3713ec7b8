// media_control's action table: nine exact names for seven keys, a press and release each;
// anything else answers the error text with the action unchanged.
#include "commands/media_keys.h"

#include <gtest/gtest.h>

#include "fakes/fake_media_keys.h"

namespace corvexa {
namespace {

using platform::MediaKey;

class MediaKeysTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::install_media_keys(keys); }
    void TearDown() override { platform::install_media_keys(nullptr); }
    std::shared_ptr<fakes::FakeMediaKeys> keys = std::make_shared<fakes::FakeMediaKeys>();
};

TEST_F(MediaKeysTest, EachActionPressesItsKey) {
    struct Case {
        const char* action;
        MediaKey key;
    } cases[] = {
        {"next", MediaKey::NextTrack},
        {"prev", MediaKey::PrevTrack},
        {"stop", MediaKey::Stop},
        {"toggle", MediaKey::PlayPause},
        {"play_pause", MediaKey::PlayPause},
        {"mute", MediaKey::VolumeMute},
        {"volume_mute", MediaKey::VolumeMute},
        {"volume_up", MediaKey::VolumeUp},
        {"volume_down", MediaKey::VolumeDown},
    };
    std::vector<MediaKey> expected;
    for (const auto& c : cases) {
        auto r = send_media_key(c.action);
        ASSERT_TRUE(r) << c.action;
        EXPECT_TRUE(*r);
        expected.push_back(c.key);
    }
    EXPECT_EQ(keys->pressed(), expected);
}

TEST_F(MediaKeysTest, AnythingElseIsUnknownAndPressesNothing) {
    for (const char* action : {"Next", "NEXT", " next", "next ", "play", "pause", "volumeUp", ""}) {
        auto r = send_media_key(action);
        ASSERT_FALSE(r) << action;
        EXPECT_EQ(r.error(), std::string("Unknown media action: ") + action);
    }
    EXPECT_TRUE(keys->pressed().empty());
}

}  // namespace
}  // namespace corvexa
