#pragma once
// Just enough of the DevTools protocol to drive the program's page from a test: find the
// page's target on the local DevTools port, open its WebSocket, and evaluate script.
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

namespace corvexa::itest {

class DevTools {
  public:
    // Waits up to `limit` for the program's page on 127.0.0.1:`port`, then connects.
    DevTools(int port, std::chrono::milliseconds limit);
    ~DevTools();
    DevTools(const DevTools&) = delete;
    DevTools& operator=(const DevTools&) = delete;

    // The value of `expression` (promises awaited); throws on a script exception.
    nlohmann::json evaluate(const std::string& expression);

    // A command through the page's script interface: {"ok": true, "value": ...} or
    // {"ok": false, "error": ...}.
    nlohmann::json invoke(const std::string& command, const nlohmann::json& args);

  private:
    void send_text(const std::string& text);
    std::string receive_message();

    int fd_ = -1;
    int next_id_ = 1;
};

}  // namespace corvexa::itest
