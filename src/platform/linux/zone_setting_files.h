#pragma once
// The zone setting of a Linux system: TZ, the /etc/localtime link and /etc/timezone, with
// changes of the two files noticed through inotify on their folders (the link is replaced by
// a rename or by unlink and symlink, so the folder is watched, not the file).
#include <filesystem>

#include "platform/zone_setting.h"

namespace corvexa::platform::linux_desktop {

struct ZoneFiles {
    std::filesystem::path localtime = "/etc/localtime";
    std::filesystem::path timezone = "/etc/timezone";
};

class FileZoneSetting : public ZoneSettingSource {
  public:
    explicit FileZoneSetting(ZoneFiles files = {}) : files_(std::move(files)) {}
    ZoneSetting read() override;
    void wait_for_change(const ZoneSetting& seen, std::chrono::nanoseconds limit) override;

  private:
    ZoneFiles files_;
};

}  // namespace corvexa::platform::linux_desktop
