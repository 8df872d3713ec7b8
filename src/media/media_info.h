#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace corvexa::media {

// One snapshot of the shown media session, as the page receives it.
struct MediaInfo {
    std::string title;
    std::string artist;
    std::string sourceApp;
    std::string status = "closed";
    std::uint64_t positionMs = 0;
    std::uint64_t durationMs = 0;
    std::optional<std::string> thumbnail;
    bool canNext = false;
    bool canPrev = false;
    bool canPlayPause = false;
    bool canSeek = false;
    bool canShuffle = false;
    bool canRepeat = false;
    bool shuffle = false;
    std::string repeat = "none";

    static MediaInfo default_info() { return MediaInfo{}; }
    bool operator==(const MediaInfo&) const = default;
};

// The compact JSON form, members in declaration order.
std::string to_json(const MediaInfo& info);

std::string status_text(std::optional<int> status);
std::string repeat_text(std::optional<int> mode);

}  // namespace corvexa::media
