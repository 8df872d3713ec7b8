// media_control's answers: a known action presses its key and answers whether the key went
// out; anything else answers the error text with the action unchanged and presses nothing.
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

// Every name with its key; two pairs of names share one.
TEST_F(MediaKeysTest, EachActionPressesItsKey) {
    const std::pair<const char*, MediaKey> cases[] = {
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
    for (const auto& [action, key] : cases) {
        auto r = send_media_key(action);
        ASSERT_TRUE(r) << action;
        EXPECT_TRUE(*r) << action;
        expected.push_back(key);
        EXPECT_EQ(keys->pressed(), expected) << action;
    }
}

TEST_F(MediaKeysTest, AKeyThatCouldNotBeSentAnswersFalse) {
    keys->set_sends(false);
    auto r = send_media_key("next");
    ASSERT_TRUE(r);
    EXPECT_FALSE(*r);
    platform::install_media_keys(nullptr);
    r = send_media_key("next");
    ASSERT_TRUE(r);
    EXPECT_FALSE(*r);
}

TEST_F(MediaKeysTest, AnythingElseIsUnknownAndPressesNothing) {
    for (const char* action : {"Next", " next", "next ", "play", "volumeUp", ""}) {
        auto r = send_media_key(action);
        ASSERT_FALSE(r) << action;
        EXPECT_EQ(r.error(), std::string("Unknown media action: ") + action);
    }
    EXPECT_TRUE(keys->pressed().empty());
}

}  // namespace
}  // namespace corvexa
