#pragma once
// One command call from the page, as the shell hands it to the program's command handler.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "shell/api/app_handle.h"

namespace corvexa::shell {

// The arguments of a call: a JSON value (an object in practice) or a raw byte payload.
using InvokePayload = std::variant<Json, std::vector<std::uint8_t>>;

// Answers a call exactly once. Either member may be called from any thread.
class Responder {
  public:
    virtual ~Responder() = default;
    virtual void resolve(std::string result_json) = 0;
    virtual void reject(std::string error_text) = 0;
};

struct InvokeCall {
    std::string command;
    InvokePayload payload;
    AppHandlePtr app;
    std::shared_ptr<Responder> responder;
};

// What a call acts on: the shell carries out the calls on one thing one at a time, in the
// order the page sent them, so that the last value the user set is the one that stays; calls
// on other things go on meanwhile, so that one that hangs holds up only its own thing.
struct CallLane {
    std::string group;
    std::string key;
    bool whole_group = false;  // acts on every key of the group
    // The key comes from the call's arguments: the shell reads the arguments of the group's
    // calls one at a time in the order sent, and asks again with them.
    bool by_arguments = false;
};
// The lane of a call to `command`; `arguments` is null when they have not been read yet.
using CallLanes =
    std::function<CallLane(const std::string& command, const InvokePayload* arguments)>;

// The deepest nesting of arrays and objects a call's argument text may have. The page's own
// client writes a few thousand levels at most (its JSON writer gives up there); text nested
// far deeper would exhaust a thread's stack once a command copies or writes the value.
inline constexpr int kMaxArgumentDepth = 10000;

// The argument value of a call from its JSON text. A text that is not JSON (an unpaired
// surrogate escape included), or that nests arrays and objects deeper than kMaxArgumentDepth,
// is refused with the call's error text: running the command without its arguments would do
// something the page did not ask for.
Result<Json> read_call_arguments(const std::string& command, std::string_view text);

// The shell's answers for calls the program's handler does not take.
std::string unknown_command_text(const std::string& command);

}  // namespace corvexa::shell
