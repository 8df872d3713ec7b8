#pragma once
// The strict reader of the store file: one JSON value (an object, or a two-element array of
// state and history), exact keys, no duplicates of a known key, integers only where the
// record holds integers, nesting below 128 levels. The first violation rejects the whole
// file.
#include <string_view>

#include "base/result.h"
#include "tracker/tracker_records.h"

namespace corvexa::tracker {

Result<TrackerStore> parse_tracker_store(std::string_view text);

}  // namespace corvexa::tracker
