#pragma once
// Resume from sleep as logind announces it: org.freedesktop.login1.Manager.PrepareForSleep
// on the system bus, with false once the machine is awake again. Only the signal of the
// connection that owns org.freedesktop.login1 counts; anybody else on the bus may send one.
#include "platform/resume_listener.h"

namespace corvexa::platform::linux_desktop {

class LogindResumeSource : public ResumeSource {
  public:
    void listen(const std::function<void()>& on_resume) override;
};

}  // namespace corvexa::platform::linux_desktop
