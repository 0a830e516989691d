// Writing to the descriptor whatever it takes, and keys through the keyboard.
#include "services/console_device.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "services/keyboard.h"

namespace torvik {

DescriptorDevice::DescriptorDevice(int fd, Keyboard* keyboard) : fd_(fd), keyboard_(keyboard) {}

void DescriptorDevice::Write(std::string_view bytes) {
  while (!bytes.empty() && !broken_) {
    const ssize_t written = write(fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready = {fd_, POLLOUT, 0};
      poll(&ready, 1, -1);
    } else if (written == 0 || errno != EINTR) {
      broken_ = true;
    }
  }
}

std::string DescriptorDevice::PollKey() {
  return keyboard_ == nullptr ? std::string() : keyboard_->Poll();
}

}  // namespace torvik
