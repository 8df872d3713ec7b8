#pragma once
// The cover picture as a data URL, read at most 4 MiB deep, and the one-entry cache that
// keeps the last track's picture so a steady track is not read every second.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media_sessions.h"

namespace corvexa::media {

inline constexpr std::uint64_t kMaxThumbnailBytes = 4u * 1024u * 1024u;
inline constexpr std::size_t kThumbnailChunk = 64u * 1024u;

std::optional<std::string> read_thumbnail_data_url(platform::PictureSource& source);

// The picture type by its first bytes, else by the reported content type, else JPEG.
std::string sniff_picture_type(const std::vector<std::uint8_t>& bytes,
                               const std::optional<std::string>& content_type);

std::string base64_encode(const std::vector<std::uint8_t>& bytes);

// A copy of the cached data URL when the cached key equals `key`.
std::optional<std::string> cached_thumbnail(const std::string& key);
// A picture replaces the entry; none empties it.
void store_thumbnail(const std::string& key, const std::optional<std::string>& data_url);

}  // namespace corvexa::media
