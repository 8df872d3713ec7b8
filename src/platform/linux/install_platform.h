#pragma once
// Puts the Linux desktop's implementation behind every port, once, before anything runs.
namespace corvexa::platform::linux_impl {

void install_platform();

}  // namespace corvexa::platform::linux_impl
