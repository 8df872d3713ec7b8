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

TEST_F(MediaKeysTest, ActionsThatShareAKeyPressTheSameOne) {
    for (const char* action : {"toggle", "play_pause", "prev", "volume_down"}) {
        auto r = send_media_key(action);
        ASSERT_TRUE(r) << action;
        EXPECT_TRUE(*r) << action;
    }
    EXPECT_EQ(keys->pressed(), (std::vector<MediaKey>{MediaKey::PlayPause, MediaKey::PlayPause,
                                                      MediaKey::PrevTrack, MediaKey::VolumeDown}));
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
