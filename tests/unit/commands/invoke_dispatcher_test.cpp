// Dispatch: exact names only, the first failing argument ends the call before the body runs,
// tasks answer after the dispatch call has returned.
#include "commands/invoke_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "commands/command_row.h"

namespace corvexa {
namespace {

// The dispatcher only passes the handle on; these bodies never touch it.
class NullApp : public shell::AppHandle {
  public:
    std::shared_ptr<shell::Window> get_window(const std::string&) override { return nullptr; }
    Result<void> emit(const std::string&, std::string) override { return {}; }
    shell::StateRegistry& state() override { return state_; }
    std::optional<Image> default_window_icon() override { return std::nullopt; }
    Result<void> create_tray_icon(shell::TrayIconSpec) override { return {}; }
    void on_exit(std::function<void()>) override {}
    [[noreturn]] void exit(int) override { std::abort(); }

  private:
    shell::StateRegistry state_;
};

class RecordingResponder : public shell::Responder {
  public:
    void resolve(std::string json) override { finish("ok " + json); }
    void reject(std::string text) override { finish("err " + text); }
    std::string wait() {
        std::unique_lock lock(mu_);
        cv_.wait(lock, [&] { return answers_ > 0; });
        return answer_;
    }
    int answers() const {
        std::lock_guard lock(mu_);
        return answers_;
    }

  private:
    void finish(std::string a) {
        std::lock_guard lock(mu_);
        answer_ = std::move(a);
        ++answers_;
        cv_.notify_all();
    }
    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::string answer_;
    int answers_ = 0;
};

struct DispatchTest : ::testing::Test {
    std::atomic<int> body_runs{0};
    std::atomic<bool> task_may_finish{false};
    CommandTable table{[this] {
        std::vector<CommandDef> defs;
        defs.push_back(command("two_args", Runs::Call, ActsOn::Tracker, Answer::String,
                               takes(arg::text("first"), arg::u8("second")),
                               [this](const std::string& a, std::uint8_t b) -> CommandOutput {
                                   ++body_runs;
                                   return json_string(a + std::to_string(b));
                               }));
        defs.push_back({"fails", Runs::Call, ActsOn::Tracker, [](CommandContext&) -> CommandOutput {
                            return make_error("Write error: x");
                        }});
        defs.push_back({"seek_like", Runs::Task, ActsOn::Tracker,
                        [this](CommandContext& ctx) -> CommandOutput {
                            // Held before it decodes, so that the refusal it answers
                            // can only come after the dispatch call.
                            while (!task_may_finish) std::this_thread::yield();
                            auto pos = ctx.args.u64("positionMs");
                            if (!pos) return pos.take_error();
                            ++body_runs;
                            return std::to_string(*pos);
                        }});
        return defs;
    }()};

    std::shared_ptr<RecordingResponder> call(const char* name, const char* args, bool* handled) {
        auto r = std::make_shared<RecordingResponder>();
        shell::InvokeCall c{name, Json::parse(args), std::make_shared<NullApp>(), r};
        *handled = dispatch_with(table, c);
        return r;
    }
};

TEST_F(DispatchTest, NamesMatchExactly) {
    for (const char* name : {"Two_args", "two_args ", "two_arg", ""}) {
        bool handled = true;
        auto r = call(name, "{}", &handled);
        EXPECT_FALSE(handled) << name;
        EXPECT_EQ(r->answers(), 0);
    }
}

TEST_F(DispatchTest, TheFirstFailingArgumentEndsTheCall) {
    bool handled = false;
    // Both are wrong; only the first (in decoding order) is reported, and the body never runs.
    auto r = call("two_args", R"({"first":1,"second":"x"})", &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(
        r->wait(),
        "err invalid argument first for command two_args: expected a string, found integer 1");
    r = call("two_args", R"({"first":"a","second":300})", &handled);
    EXPECT_EQ(r->wait(),
              "err invalid argument second for command two_args: 300 is out of range for an "
              "unsigned 8-bit integer");
    EXPECT_EQ(body_runs, 0);
    r = call("two_args", R"({"second":7,"first":"a","extra":true})", &handled);
    EXPECT_EQ(r->wait(), R"(ok "a7")");
    EXPECT_EQ(body_runs, 1);
}

TEST_F(DispatchTest, BodyErrorsReachThePageUnchanged) {
    bool handled = false;
    auto r = call("fails", "{}", &handled);
    EXPECT_EQ(r->wait(), "err Write error: x");
}

TEST_F(DispatchTest, TasksDecodeAndAnswerAfterTheDispatchCallReturned) {
    bool handled = false;
    auto r = call("seek_like", R"({"positionMs":-1})", &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(r->answers(), 0);  // the task waits; the dispatch call did not
    task_may_finish = true;
    EXPECT_EQ(r->wait(),
              "err invalid argument positionMs for command seek_like: -1 is out of range for an "
              "unsigned 64-bit integer");
    r = call("seek_like", R"({"positionMs":5000})", &handled);
    EXPECT_EQ(r->wait(), "ok 5000");
}

}  // namespace
}  // namespace corvexa

namespace corvexa {
namespace {

// The lane of a call once its arguments have been read.
shell::CallLane lane_of(const std::string& command, const shell::InvokePayload& payload) {
    return call_lane(command, &payload);
}

bool same_lane(const shell::CallLane& a, const shell::CallLane& b) {
    return a.group == b.group && a.key == b.key && a.whole_group == b.whole_group &&
           a.by_arguments == b.by_arguments;
}

TEST(CallLanes, CallsOnOneStorageEntryShareALaneWhateverTheKeyLooksLike) {
    // Keys that reduce to one entry write one file: their saves must not overtake each other.
    const auto notes = lane_of("storage_save", Json{{"key", "notes"}, {"value", 1}});
    for (const Json& key : {Json("notes"), Json("no.tes"), Json("../notes"), Json("notes!")}) {
        EXPECT_TRUE(same_lane(lane_of("storage_load", Json{{"key", key}}), notes)) << key.dump();
    }
    EXPECT_FALSE(same_lane(lane_of("storage_save", Json{{"key", "scale"}}), notes));
    // A wipe acts on every entry; so do calls it will refuse, which still wait behind it.
    const auto wipe = lane_of("storage_wipe_all", Json::object());
    EXPECT_TRUE(wipe.whole_group);
    EXPECT_EQ(wipe.group, notes.group);
    // Before their arguments are read, a save and a wipe both ask for them, so that the wipe
    // keeps its place among the saves whose keys are still being read.
    EXPECT_TRUE(call_lane("storage_save", nullptr).by_arguments);
    EXPECT_TRUE(call_lane("storage_wipe_all", nullptr).by_arguments);
    EXPECT_FALSE(call_lane("tracker_get_state", nullptr).by_arguments);
    for (const shell::InvokePayload& odd :
         {shell::InvokePayload(Json{{"key", 5}}), shell::InvokePayload(Json::array()),
          shell::InvokePayload(std::vector<std::uint8_t>{1, 2})})
        EXPECT_EQ(lane_of("storage_save", odd).group, notes.group);
}

TEST(CallLanes, TheEntryIsNamedByTheArgumentTheRowDeclares) {
    std::vector<CommandDef> defs;
    defs.push_back(command("save_as", Runs::Call, ActsOn::StorageEntry, Answer::Null,
                           takes(arg::text("key"), arg::entry_key("name")),
                           [](const std::string&, const std::string&) { return answer_null(); }));
    const CommandTable table(std::move(defs));
    auto lane = [&](const Json& args) {
        const shell::InvokePayload payload = args;
        return lane_with(table, "save_as", &payload);
    };
    EXPECT_EQ(lane(Json{{"key", "a"}, {"name", "no.tes"}}).key, "notes");
    EXPECT_TRUE(same_lane(lane(Json{{"key", "a"}, {"name", "notes"}}),
                          lane(Json{{"key", "b"}, {"name", "notes"}})));
    EXPECT_FALSE(same_lane(lane(Json{{"key", "a"}, {"name", "notes"}}),
                           lane(Json{{"key", "a"}, {"name", "scale"}})));
}

TEST(CallLanes, TheSlowThingsOfThePageEachHaveALaneOfTheirOwn) {
    // The calls that may hang on a peer or the disk, and those the page makes every second.
    const char* things[] = {"storage_export_csv",
                            "set_volume",
                            "tracker_get_state",
                            "update_widget_scale",
                            "get_current_active_window",
                            "show_system_notification",
                            "set_autostart",
                            "launch_item",
                            "media_control"};
    for (const char* a : things) {
        for (const char* b : things) {
            if (a == b) continue;
            EXPECT_FALSE(same_lane(lane_of(a, Json::object()), lane_of(b, Json::object())))
                << a << " and " << b;
        }
    }
    EXPECT_TRUE(
        same_lane(lane_of("set_volume", Json::object()), lane_of("toggle_mute", Json::object())));
    EXPECT_TRUE(same_lane(lane_of("tracker_stop", Json::object()),
                          lane_of("tracker_get_state", Json::object())));
}

}  // namespace
}  // namespace corvexa
