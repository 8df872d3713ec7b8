// libFuzzer target for the store reader: any bytes, never a crash, a hang or undefined
// behaviour; what it accepts it writes back in a form that it reads again to the same store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tracker/store_reader.h"
#include "tracker/tracker_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto store = corvexa::tracker::parse_tracker_store(text);
    if (!store) return 0;
    auto again =
        corvexa::tracker::parse_tracker_store(corvexa::tracker::tracker_store_file_text(*store));
    if (!again || !(*again == *store)) std::abort();
    return 0;
}
