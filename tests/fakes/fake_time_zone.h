#pragma once
// Test double of the local time zone: a fixed offset from UTC (any offset, so that a test
// can reach the calendar's edges), optionally with one change of offset at a given instant
// (the clocks jump forward or go back there).
#include <cstdint>
#include <optional>
#include <string>

#include "tracker/local_zone.h"

namespace corvexa::fakes {

class FakeTimeZone : public tracker::LocalZone {
  public:
    explicit FakeTimeZone(std::int64_t offset_seconds = 0) : before_(offset_seconds) {}

    // From `utc_seconds` on, the offset is `offset_seconds`.
    FakeTimeZone& change_at(std::int64_t utc_seconds, std::int64_t offset_seconds) {
        change_at_ = utc_seconds;
        after_ = offset_seconds;
        return *this;
    }
    std::string name() const override { return "Fake"; }

    std::int64_t to_local(std::int64_t utc) const override { return utc + offset_at(utc); }

    tracker::LocalTimeResolution resolve(std::int64_t local) const override {
        using K = tracker::LocalTimeResolution::Kind;
        const std::int64_t a = local - before_;  // the instant under the first offset
        if (!change_at_) return {K::Single, a, a};
        const std::int64_t b = local - after_;  // under the second
        const bool a_ok = a < *change_at_;
        const bool b_ok = b >= *change_at_;
        if (a_ok && b_ok) return {K::Ambiguous, a, b};
        if (a_ok) return {K::Single, a, a};
        if (b_ok) return {K::Single, b, b};
        return {K::Skipped, 0, 0};
    }

  private:
    std::int64_t offset_at(std::int64_t utc) const {
        return change_at_ && utc >= *change_at_ ? after_ : before_;
    }

    std::int64_t before_;
    std::int64_t after_ = 0;
    std::optional<std::int64_t> change_at_;
};

}  // namespace corvexa::fakes
