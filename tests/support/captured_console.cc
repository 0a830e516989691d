// SPDX-License-Identifier: MIT
// The captured console: a device that keeps the bytes in memory and gives the keys one at a time.
#include "support/captured_console.h"

#include <string_view>
#include <utility>

namespace torvik::testing {

namespace {

// Keeps what the console writes and hands out the keys one byte at a time.
class MemoryDevice : public ConsoleDevice {
 public:
  MemoryDevice(std::shared_ptr<std::string> output, std::string keys)
      : output_(std::move(output)), keys_(std::move(keys)) {}

  void Write(std::string_view bytes) override { output_->append(bytes); }

  std::string PollKey() override {
    if (next_key_ >= keys_.size()) return "";
    return std::string(1, keys_[next_key_++]);
  }

 private:
  std::shared_ptr<std::string> output_;
  std::string keys_;
  size_t next_key_ = 0;
};

}  // namespace

CapturedConsole::CapturedConsole(std::string keys)
    : CapturedConsole(ConsoleSettings{.terminal = false, .utf8 = false, .colour = true},
                      std::move(keys)) {}

CapturedConsole::CapturedConsole(const ConsoleSettings& settings, std::string keys)
    : output_(std::make_shared<std::string>()) {
  StartConsole(settings, std::make_unique<MemoryDevice>(output_, std::move(keys)));
}

CapturedConsole::~CapturedConsole() { StartDefaultConsole(); }

std::string CapturedConsole::Transcript() {
  FinishConsole();
  return Emitted();
}

std::string CapturedConsole::Emitted() {
  FlushConsole();
  return *output_;
}

}  // namespace torvik::testing
