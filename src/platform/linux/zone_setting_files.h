#pragma once
// The zone setting of a Linux system: TZ, the /etc/localtime link and /etc/timezone, with
// changes of the two files noticed through inotify on their folders (the link is replaced by
// a rename or by unlink and symlink, so the folder is watched, not the file).
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/zone_setting.h"

namespace corvexa::platform::linux_desktop {

struct ZoneFiles {
    std::filesystem::path localtime = "/etc/localtime";
    std::filesystem::path timezone = "/etc/timezone";
};

class FileZoneSetting : public ZoneSettingSource {
  public:
    explicit FileZoneSetting(ZoneFiles files = {});
    ~FileZoneSetting() override;
    ZoneSetting read() override;
    void wait_for_change(const ZoneSetting& seen, std::chrono::nanoseconds limit) override;

  private:
    class Watch;
    ZoneSetting read_files() const;

    ZoneFiles files_;
    // The tracker reads the setting every second. The two files are read again only after
    // something happened in their folders since the last reading; without a watch, always.
    std::mutex mu_;
    bool watch_tried_ = false;
    std::unique_ptr<Watch> watch_;
    std::optional<ZoneSetting> files_seen_;
};

}  // namespace corvexa::platform::linux_desktop
