#pragma once
// A player's cover address as a picture source: file:// (regular files only), data: and
// http(s):// (fetched with a short time limit; a failing address is not asked again for a
// while). Other schemes give no picture.
#include <memory>
#include <string>

#include "platform/media_sessions.h"

namespace corvexa::platform {

std::shared_ptr<PictureSource> art_picture(const std::string& url);

// The path of a local file:// address (host empty or "localhost", percent escapes decoded);
// empty when the address is not one.
std::string file_url_path(const std::string& url);

}  // namespace corvexa::platform
