// Reading, setting and muting the volume of the shown media application's audio session.
#include "media/volume_commands.h"

#include <gtest/gtest.h>

#include <cmath>

#include "volume_fixture.h"

using namespace corvexa;
using media::testing::Volume;
using platform::AudioSessionState;

TEST(VolumePercent, RoundingAndLimits) {
    // The 0..1 level is scaled to percent and rounded to nearest, 0.125 giving 12.5 and then 13
    // and 0.996 giving 99.6 and then 100; results are clamped to 0..100 and NaN gives 0.
    EXPECT_EQ(media::volume_percent(0.125f), 13);
    EXPECT_EQ(media::volume_percent(0.004f), 0);
    EXPECT_EQ(media::volume_percent(0.996f), 100);
    EXPECT_EQ(media::volume_percent(0.37f), 37);
    EXPECT_EQ(media::volume_percent(1.5f), 100);
    EXPECT_EQ(media::volume_percent(-0.2f), 0);
    EXPECT_EQ(media::volume_percent(std::nanf("")), 0);
}

TEST_F(Volume, NeutralAnswersWithoutASession) {
    EXPECT_EQ(*media::read_current_volume(ports), (media::VolumeInfo{100, false}));
    EXPECT_TRUE(app.emitted().empty());
    struct Case {
        std::uint8_t v;
        media::VolumeInfo info;
    } cases[] = {{0, {0, true}}, {5, {5, false}}, {200, {100, false}}};
    for (const auto& c : cases) EXPECT_EQ(*media::handle_set_volume(app, ports, c.v), c.info);
    EXPECT_EQ(*media::handle_toggle_mute(app, ports), (media::VolumeInfo{100, false}));
    auto emitted = app.emitted();
    ASSERT_EQ(emitted.size(), 4u);
    EXPECT_EQ(emitted[0].event, "media://volume");
    EXPECT_EQ(emitted[0].payload, R"({"volume":0,"muted":true})");
    EXPECT_EQ(emitted[3].payload, R"({"volume":100,"muted":false})");
}

TEST_F(Volume, SetAndMuteOnAFoundSession) {
    media_app("mpv");
    auto s = stream("mpv", "1", AudioSessionState::Active);
    s->mute = true;
    // A non-zero level also clears mute, and the stored level is the percent over 100.
    EXPECT_EQ(*media::handle_set_volume(app, ports, 37), (media::VolumeInfo{37, false}));
    EXPECT_FLOAT_EQ(s->level, 0.37f);
    EXPECT_EQ(app.emitted().back().payload, R"({"volume":37,"muted":false})");

    // Zero neither mutes nor unmutes.
    s->mute = true;
    EXPECT_EQ(*media::apply_volume(ports, 0), (media::VolumeInfo{0, true}));
    s->mute = false;
    EXPECT_EQ(*media::apply_volume(ports, 0), (media::VolumeInfo{0, false}));
    // 150 is clamped, storing a level of 1.0.
    EXPECT_EQ(*media::apply_volume(ports, 150), (media::VolumeInfo{100, false}));
    EXPECT_FLOAT_EQ(s->level, 1.0f);

    // Each toggle flips the stored mute and answers the level read back.
    EXPECT_EQ(*media::handle_toggle_mute(app, ports), (media::VolumeInfo{100, true}));
    EXPECT_EQ(*media::handle_toggle_mute(app, ports), (media::VolumeInfo{100, false}));
}

TEST_F(Volume, SessionCallFailures) {
    media_app("mpv");
    auto s = stream("mpv", "1", AudioSessionState::Active);
    s->mute = true;
    s->fail_set_volume = true;
    // A failed level write returns the call name and message, skips the unmute, leaves mute as it
    // was and emits nothing.
    EXPECT_EQ(media::handle_set_volume(app, ports, 40).error(),
              "ISimpleAudioVolume::SetMasterVolume: set volume failed");
    EXPECT_TRUE(s->mute);
    EXPECT_EQ(s->set_mute_calls, 0);
    EXPECT_TRUE(app.emitted().empty());

    // A failed unmute inside set_volume is ignored; the read-back shows the truth.
    s->fail_set_volume = false;
    s->fail_set_mute = true;
    EXPECT_EQ(*media::apply_volume(ports, 40), (media::VolumeInfo{40, true}));
    EXPECT_EQ(media::apply_toggle_mute(ports).error(),
              "ISimpleAudioVolume::SetMute: set mute failed");
    s->fail_get_mute = true;
    EXPECT_EQ(media::apply_toggle_mute(ports).error(),
              "ISimpleAudioVolume::GetMute: get mute failed");
    EXPECT_EQ(media::read_current_volume(ports).error(),
              "ISimpleAudioVolume::GetMute: get mute failed");
    // The level is read before the mute flag: with both reads failing, the level's error is the
    // one returned.
    s->fail_get_volume = true;
    EXPECT_EQ(media::read_current_volume(ports).error(),
              "ISimpleAudioVolume::GetMasterVolume: get volume failed");
}
