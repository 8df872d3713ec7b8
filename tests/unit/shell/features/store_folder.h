#pragma once
// A data folder of the test's own for the key-value stores, with its files written and read
// back as text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/json.h"
#include "support/files.h"

namespace corvexa::shell::testing {

class StoreTest : public ::testing::Test {
  protected:
    void write(const std::string& name, const std::string& text) {
        support::write_text(folder / name, text);
    }
    std::string read(const std::string& name) { return support::read_text(folder / name); }
    Json read_json(const std::string& name) { return Json::parse(read(name)); }

    support::TempDir tmp_{"corvexa-store"};
    std::filesystem::path root = tmp_.path(), folder = root / "com.brindlecove.app";
};

}  // namespace corvexa::shell::testing
