#pragma once
// Test double of the autostart port: an in-memory registration whose every operation can be
// given a fixed answer instead.
#include <mutex>
#include <optional>
#include <string>

#include "platform/autostart_entry.h"

namespace corvexa::fakes {

class FakeAutostartEntry : public platform::AutostartEntry {
  public:
    Result<std::string> executable_path() override {
        std::lock_guard lock(mu_);
        if (path_error) return make_error(*path_error);
        return executable;
    }

    Result<bool> write(const std::string& program) override {
        std::lock_guard lock(mu_);
        if (write_answer) return *write_answer;
        registered_program = program;
        return true;
    }

    Result<bool> remove() override {
        std::lock_guard lock(mu_);
        if (remove_answer) return *remove_answer;
        bool had = registered_program.has_value();
        registered_program.reset();
        return had;
    }

    Result<bool> registered() override {
        std::lock_guard lock(mu_);
        if (query_answer) return *query_answer;
        return registered_program.has_value();
    }

    // Set these before the calls under test.
    std::string executable = "/opt/corvexa/corvexa";
    std::optional<std::string> path_error;
    std::optional<Result<bool>> write_answer;
    std::optional<Result<bool>> remove_answer;
    std::optional<Result<bool>> query_answer;
    std::optional<std::string> registered_program;

  private:
    std::mutex mu_;
};

}  // namespace corvexa::fakes
