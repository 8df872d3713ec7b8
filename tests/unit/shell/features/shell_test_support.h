#pragma once
// A call from the page and a responder that records its one answer, for the shell's features.
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "base/json.h"
#include "shell/api/invoke.h"

namespace corvexa::shell::testing {

struct Answer {
    bool ok = false;
    std::string text;  // the result's JSON text, or the error text
};

class RecordingResponder : public Responder {
  public:
    void resolve(std::string result_json) override { answer({true, std::move(result_json)}); }
    void reject(std::string error_text) override { answer({false, std::move(error_text)}); }

    // The answer (as often as asked); none after a few seconds, so a lost answer cannot hang
    // a test.
    std::optional<Answer> wait() {
        if (future_.wait_for(std::chrono::seconds(5)) != std::future_status::ready) return {};
        return future_.get();
    }
    int answers() const { return count_; }

  private:
    void answer(Answer a) {
        if (++count_ == 1) promise_.set_value(std::move(a));
    }
    std::promise<Answer> promise_;
    std::shared_future<Answer> future_ = promise_.get_future().share();
    std::atomic<int> count_{0};
};

struct Call {
    InvokeCall call;
    std::shared_ptr<RecordingResponder> responder;
};

inline Call make_call(std::string command, Json args = Json::object()) {
    Call c;
    c.responder = std::make_shared<RecordingResponder>();
    c.call.command = std::move(command);
    c.call.payload = std::move(args);
    c.call.responder = c.responder;
    return c;
}

}  // namespace corvexa::shell::testing
