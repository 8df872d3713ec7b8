/*
 * Test fixture that wires a fake media-session service and a fake audio-session source into one
 * MediaPorts value. Tests set the shown media app with media_app, add audio streams with stream,
 * and then run the target search through target().
 */
#pragma once
// The shown media application and its audio sessions on fakes, for the volume's search and
// its commands.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fakes/fake_app.h"
#include "fakes/fake_audio_sessions.h"
#include "fakes/fake_media_sessions.h"
#include "media/media_memory.h"
#include "media/volume_target.h"

namespace corvexa::media::testing {

using fakes::FakeAudioSession;
using fakes::FakeMediaSession;
using platform::AudioSessionState;
using platform::PlaybackStatus;

struct Volume : ::testing::Test {
    std::shared_ptr<fakes::FakeMediaSessionService> service =
        std::make_shared<fakes::FakeMediaSessionService>();
    std::shared_ptr<fakes::FakeAudioSessionSource> audio =
        std::make_shared<fakes::FakeAudioSessionSource>();
    MediaPorts ports{service, audio};
    fakes::FakeApp app;

    // Clears the remembered target key, target name and last media app id before each test, so a
    // choice left by one test cannot steer the next.
    void SetUp() override { reset_media_memory_for_tests(); }

    // Replaces the service's session list with exactly one paused session for this id.
    void media_app(const std::string& id) {
        service->manager->set_sessions(
            {std::make_shared<FakeMediaSession>(id, PlaybackStatus::Paused)});
    }
    std::shared_ptr<FakeAudioSession> stream(std::string image, std::string iid,
                                             AudioSessionState st, float peak = 0.0f) {
        auto s = std::make_shared<FakeAudioSession>(std::move(image), st, peak);
        // The search key is built from iid; an empty iid makes it fall back to pid and sid, as
        // KeyWithoutInstanceIdentifier shows.
        s->iid = std::move(iid);
        return audio->add(s);
    }
    platform::AudioSessionPtr target() {
        auto r = find_volume_target(ports);
        // A search error fails the test and prints its text; null is returned both on error and
        // when no session is found.
        EXPECT_TRUE(r) << (r ? "" : r.error());
        return r && *r ? (*r)->simple_volume : nullptr;
    }
};

}  // namespace corvexa::media::testing
