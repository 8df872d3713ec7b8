// The media and volume commands as the page reaches them through the table: the media
// controller's ports read first, the arguments decoded (by the task for the media actions,
// within the call for the volume), and the answers' JSON forms.
#include <gtest/gtest.h>

#include <future>

#include "commands/command_args.h"
#include "commands/invoke_dispatcher.h"
#include "fakes/fake_app.h"
#include "fakes/fake_audio_sessions.h"
#include "fakes/fake_media_sessions.h"
#include "media/media_info.h"
#include "media/media_memory.h"
#include "media/media_ports.h"

namespace corvexa {
namespace {

using fakes::FakeMediaSession;
using platform::PlaybackStatus;

// Folds both ways of answering into one future string, "ok <json>" on resolve and "err <text>" on
// reject; the promise takes one value, so a second answer to the same responder would throw
// std::future_error.
class PromisedAnswer : public shell::Responder {
  public:
    void resolve(std::string json) override { answer_.set_value("ok " + json); }
    void reject(std::string text) override { answer_.set_value("err " + text); }
    std::future<std::string> answer() { return answer_.get_future(); }

  private:
    // One-shot: answer() may be called only once, since a second get_future on the same promise
    // throws.
    std::promise<std::string> answer_;
};

class MediaCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        // Runs before each test so that media memory left by an earlier test cannot change what
        // this one observes.
        media::reset_media_memory_for_tests();
        // The fake service offers the single "mpv" session, which starts out playing.
        service_->manager->set_sessions({session_});
    }

    // The ports as run() keeps them, opened on first use.
    void share_ports() {
        // Both factories capture copies of the fixture's shared pointers, so the fakes stay alive
        // for as long as the sources hold them.
        auto sources = std::make_shared<media::MediaSources>([s = service_] { return s; },
                                                             [a = audio_] { return a; });
        // An ASSERT inside a void helper ends only this helper, so a failed registration lets the
        // test go on without the ports.
        ASSERT_TRUE(app_->state().manage(media::MediaSourcesPtr(sources)));
    }

    // "ok <JSON>" or "err <text>"; `at_once` tells whether the answer had come when the
    // dispatch call returned.
    std::string call(const std::string& name, const char* args, bool* at_once = nullptr) {
        // Shared, so the dispatcher can keep the responder after this function returns and answer
        // it later from a task.
        auto responder = std::make_shared<PromisedAnswer>();
        // The future is taken before dispatching, so an answer given synchronously inside
        // dispatch_with is still captured.
        auto answer = responder->answer();
        shell::InvokeCall c{name, Json::parse(args), app_, responder};
        // The name must be found in the table; the streamed name helps locate a failing case.
        EXPECT_TRUE(dispatch_with(command_table(), c)) << name;
        if (at_once)
            *at_once = answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        // Blocks until the answer arrives, which for a task may come later, from another thread.
        return answer.get();
    }

    std::shared_ptr<fakes::FakeMediaSessionService> service_ =
        std::make_shared<fakes::FakeMediaSessionService>();
    std::shared_ptr<fakes::FakeAudioSessionSource> audio_ =
        std::make_shared<fakes::FakeAudioSessionSource>();
    // Its Playing status is what get_media_info reports as "playing".
    std::shared_ptr<FakeMediaSession> session_ =
        std::make_shared<FakeMediaSession>("mpv", PlaybackStatus::Playing);
    std::shared_ptr<fakes::FakeApp> app_ = std::make_shared<fakes::FakeApp>();
};

// share_ports() is never called here, so no command can find the media controller's ports.
TEST_F(MediaCommands, WithoutThePortsEachIsRefusedBeforeItsArgumentsAreRead) {
    const struct {
        const char* name;
        // The -1 seek and the 256 volume would each be refused by decoding, so getting the
        // not-managed text instead shows that the ports check comes first.
        const char* args;  // wrong too: the missing ports are reported first
    } cases[] = {
        {"get_media_info", "{}"},
        {"play_pause", "{}"},
        {"next", "{}"},
        {"prev", "{}"},
        {"seek", R"({"positionMs":-1})"},
        {"toggle_shuffle", "{}"},
        {"set_repeat", "{}"},
        {"get_volume", "{}"},
        {"set_volume", R"({"volume":256})"},
        {"toggle_mute", "{}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(call(c.name, c.args), "err " + state_not_managed_text(c.name)) << c.name;
    // The refusals reached nothing: no request to the service, no session action, and no event
    // sent to the page.
    EXPECT_EQ(service_->requests, 0);
    EXPECT_TRUE(session_->actions.empty());
    EXPECT_TRUE(app_->emitted().empty());
}

TEST_F(MediaCommands, TheActionsRunAsTasksAndAnswerTheSessionsAnswer) {
    share_ports();
    const struct {
        const char* name;
        const char* args;
        std::string answer;
    } cases[] = {
        {"play_pause", R"({"positionMs":"ignored"})", "ok true"},
        {"next", "{}", "ok true"},
        {"prev", "{}", "ok true"},
        {"seek", R"({"positionMs":1500})", "ok true"},
        {"seek", R"({"positionMs":-1})",
         "err invalid argument positionMs for command seek: -1 is out of range for an unsigned "
         "64-bit integer"},
        {"seek", R"({"positionMs":1.5})",
         "err invalid argument positionMs for command seek: expected an unsigned 64-bit "
         "integer, found floating-point number 1.5"},
        {"toggle_shuffle", "{}", "ok true"},
        {"set_repeat", "{}", "err " + missing_argument_text("set_repeat", "mode")},
        {"set_repeat", R"({"mode":"track"})", "ok true"},
    };
    // After these cases, the session's action list holds exactly one entry per accepted case: both
    // refused seeks and the set_repeat call without a mode added nothing to it.
    for (const auto& c : cases) EXPECT_EQ(call(c.name, c.args), c.answer) << c.name << c.args;
    // The refused calls reached no session.
    EXPECT_EQ(session_->actions, (std::vector<std::string>{"play_pause", "next", "prev", "seek",
                                                           "shuffle", "repeat"}));
    // The accepted 1500 ms reaches the session multiplied by 10,000 (1500 × 10,000 = 15,000,000),
    // which is its position in 100-nanosecond units.
    EXPECT_EQ(session_->position_asked, 15'000'000);
    // The "track" text is decoded to RepeatMode::Track.
    EXPECT_EQ(session_->repeat_asked, platform::RepeatMode::Track);

    // A body's failure reaches the page unchanged.
    session_->answer_ = make_error("the player refused");
    // The session's failure text comes back exactly as the session gave it; the error answer stays
    // set for the rest of this test.
    EXPECT_EQ(call("next", "{}"), "err the player refused");

    // get_media_info still succeeds after that error and ignores its unknown "extra" argument.
    const std::string info = call("get_media_info", R"({"extra":1})");
    // rfind from position 0 tests for a prefix: the answer must begin with "ok {".
    ASSERT_EQ(info.rfind("ok {", 0), 0u) << info;
    EXPECT_NE(info.find("\"status\":\"playing\""), std::string::npos) << info;
}

TEST_F(MediaCommands, TheVolumeIsDecodedAndAnsweredWithinTheCall) {
    share_ports();
    const struct {
        const char* args;
        std::string answer;
    } refused[] = {
        {R"({"volume":256})",
         "err invalid argument volume for command set_volume: 256 is out of range for an "
         "unsigned 8-bit integer"},
        {R"({"volume":-1})",
         "err invalid argument volume for command set_volume: -1 is out of range for an "
         "unsigned 8-bit integer"},
        {R"({"volume":50.5})",
         "err invalid argument volume for command set_volume: expected an unsigned 8-bit "
         "integer, found floating-point number 50.5"},
        {R"({"volume":50.0})",
         "err invalid argument volume for command set_volume: expected an unsigned 8-bit "
         "integer, found floating-point number 50.0"},
        {"{}", "err " + missing_argument_text("set_volume", "volume")},
    };
    for (const auto& c : refused) {
        bool at_once = false;
        // 256 and -1 fall outside 0..255, and 50.0 is refused like 50.5 because any floating-point
        // number fails the integer check, whatever its value.
        EXPECT_EQ(call("set_volume", c.args, &at_once), c.answer) << c.args;
        // Every refusal is answered before dispatch returns, because set_volume decodes its
        // arguments within the call rather than in a task.
        EXPECT_TRUE(at_once) << c.args;
    }
    EXPECT_TRUE(app_->emitted().empty()) << "a refused call runs no body";

    // Without a stream of the player's the volume answers are neutral; 255 is taken and the
    // body limits it.
    for (const char* name : {"get_volume", "set_volume", "toggle_mute"}) {
        bool at_once = false;
        // 255 passes the unsigned 8-bit check, but the answer reports a volume of 100 and not
        // muted for all three commands; get_volume and toggle_mute simply ignore the volume
        // argument.
        EXPECT_EQ(call(name, R"({"volume":255})", &at_once), R"(ok {"volume":100,"muted":false})")
            << name;
        // The volume commands answer within the call as well, not only when they refuse.
        EXPECT_TRUE(at_once) << name;
    }
}

}  // namespace
}  // namespace corvexa
