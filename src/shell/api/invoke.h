#pragma once
// One command call from the page, as the shell hands it to the program's command handler.
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "base/json.h"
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

// The shell's answers for calls the program's handler does not take.
std::string unknown_command_text(const std::string& command);

}  // namespace corvexa::shell
