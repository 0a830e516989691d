// SPDX-License-Identifier: MIT
// What the console devices share on every platform: the note of a failed output, the keys.
#include "services/console_device.h"

#include <cstring>

#include "services/keyboard.h"
#include "services/messages.h"
#include "services/process.h"

namespace torvik {

namespace {

std::string KeyOf(Keyboard* keyboard) {
  return keyboard == nullptr ? std::string() : keyboard->Poll();
}

}  // namespace

DescriptorDevice::DescriptorDevice(int fd, Keyboard* keyboard) : fd_(fd), keyboard_(keyboard) {}

void DescriptorDevice::Flush() {
  if (write_error_ == 0 || error_noted_) return;
  error_noted_ = true;
  NoteOnStandardError(
      Message("cannot write to standard output: %s; the run goes on without console output",
              {std::strerror(write_error_)}));
}

std::string DescriptorDevice::PollKey() { return KeyOf(keyboard_); }

std::string SilentDevice::PollKey() { return KeyOf(keyboard_); }

}  // namespace torvik
