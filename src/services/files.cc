// SPDX-License-Identifier: MIT
// The two channels: opening, reading, writing and closing the files behind them.
#include "services/files.h"

#include <cerrno>
#include <limits>
#include <memory>
#include <utility>

#include "failure/failure.h"
#include "services/disk.h"
#include "services/dos_path.h"
#include "services/file_errors.h"
#include "services/file_reader.h"
#include "services/file_replacement.h"
#include "services/file_writer.h"

namespace torvik {

namespace {

// Keeps a fixed table of two channels, each closed, reading through a FileReader or writing
// through a FileWriter into a temporary file. An open first closes what the channel held, then
// attaches the new descriptor. Later calls look the channel up by number and check its mode before
// they touch the reader or writer. An output reaches its target only through CloseFile, which
// flushes the writer and commits the replacement. A failed write and CloseAll go through Drop
// instead, which abandons it.
enum class Mode { kClosed, kInput, kOutput };

// The mode decides which members are set: an input has a reader, an output has a writer and a
// replacement. For an output, fd is the same descriptor as replacement.fd, so it must be closed
// through the replacement and not a second time here.
struct Channel {
  Mode mode = Mode::kClosed;
  std::string name;  // as the caller gave it, for failures
  int fd = -1;
  std::unique_ptr<FileReader> reader;
  std::unique_ptr<FileWriter> writer;
  Replacement replacement;  // of an output
};

Channel g_channels[2];

bool IsChannel(int number) { return number == kLogChannel || number == kListChannel; }

// Channel 1 is entry 0 and channel 2 is entry 1. There is no range check, so callers test
// IsChannel first.
Channel& Slot(int number) { return g_channels[number - 1]; }

// An open channel; a bad number or a closed channel fails with 52.
Channel& OpenChannel(int number, const char* operation) {
  if (!IsChannel(number) || Slot(number).mode == Mode::kClosed) {
    Fail(kBadFileNameOrNumber, operation);
  }
  return Slot(number);
}

// A channel open for input; a bad number or a closed channel fails with 52, an output with 54.
Channel& InputChannel(int number, const char* operation) {
  Channel& channel = OpenChannel(number, operation);
  if (channel.mode != Mode::kInput) Fail(kBadFileMode, operation, channel.name);
  return channel;
}

Channel& OutputChannel(int number, const char* operation) {
  Channel& channel = OpenChannel(number, operation);
  // OpenChannel has already refused a closed channel, so whatever is not an input here is an
  // output.
  if (channel.mode == Mode::kInput) Fail(kBadFileMode, operation, channel.name);
  return channel;
}

// The channel about to be opened; one still open is closed first, as CloseFile closes it.
Channel& ChannelToOpen(int number, const std::string& name, const char* operation) {
  if (!IsChannel(number)) Fail(kBadFileNameOrNumber, operation, name);
  // Closing an earlier output commits it and can raise; the new file is then not opened. As this
  // comes before the new name is resolved, an open that fails later still leaves the channel
  // closed.
  CloseFile(number);
  return Slot(number);
}

void Attach(Channel& channel, Mode mode, const std::string& name, int fd) {
  channel.mode = mode;
  channel.name = name;
  channel.fd = fd;
  if (mode == Mode::kInput) {
    channel.reader = std::make_unique<FileReader>(fd, name);
  } else {
    channel.writer = std::make_unique<FileWriter>(fd);
  }
}

bool IsDirectory(const std::string& path) {
  FileStatus status;
  // An empty path stands for the current directory, which Stat has to be given as ".".
  return CurrentDisk()->Stat(path.empty() ? "." : path, &status) == 0 &&
         status.kind == FileStatus::Kind::kDirectory;
}

// A file that is not there is 53 when its directory exists, else 76.
[[noreturn]] void FailToOpen(int error, const std::string& path, const std::string& name) {
  if (error == ENOENT && !IsDirectory(HostDirectoryOf(path))) {
    Fail(kPathNotFound, "OpenInput", name);
  }
  FailWithError(error, "OpenInput", name);
}

// Closes the channel without writing out anything more; an output is abandoned.
void Drop(Channel& channel) noexcept {
  if (channel.mode == Mode::kOutput) {
    AbandonReplacement(channel.replacement);
  } else if (channel.fd >= 0) {
    CurrentDisk()->Close(channel.fd);
  }
  // Destroys the reader or writer; bytes still in the writer's buffer are discarded, as FileWriter
  // does not flush when destroyed.
  channel = Channel{};
}

}  // namespace

void OpenInput(const std::string& name, int channel) {
  constexpr const char* kOperation = "OpenInput";
  Channel& slot = ChannelToOpen(channel, name, kOperation);
  const std::string path = HostPathFor(name, kOperation);
  Disk* disk = CurrentDisk();
  const int fd = disk->OpenForRead(path);
  // The disk calls give errors as negative errno values, hence the sign change.
  if (fd < 0) FailToOpen(-fd, path, name);
  FileStatus status;
  const int checked = disk->StatusOf(fd, &status);
  // Only regular files are read: a directory, a FIFO or a device (which may block or never end)
  // is refused.
  if (checked != 0 || status.kind != FileStatus::Kind::kRegular) {
    disk->Close(fd);
    Fail(checked != 0 ? FailureNumberOf(-checked) : kPathFileAccessError, kOperation, name);
  }
  Attach(slot, Mode::kInput, name, fd);
}

void OpenOutput(const std::string& name, int channel) {
  constexpr const char* kOperation = "OpenOutput";
  Channel& slot = ChannelToOpen(channel, name, kOperation);
  Replacement replacement = BeginReplacement(name, kOperation);
  Attach(slot, Mode::kOutput, name, replacement.fd);
  slot.replacement = std::move(replacement);
}

void CheckOutputOpen(const std::string& name) { CheckReplacement(name, "OpenOutput"); }

std::string_view ReadLine(int channel) { return InputReader(channel).ReadLine(); }

std::string ReadText(int channel) { return InputChannel(channel, "ReadText").reader->ReadText(); }

int16_t ReadInteger(int channel) {
  return InputChannel(channel, "ReadInteger").reader->ReadInteger();
}

int32_t ReadLong(int channel) { return InputChannel(channel, "ReadLong").reader->ReadLong(); }

bool AtEnd(int channel) { return InputChannel(channel, "AtEnd").reader->AtEnd(); }

int32_t FileLength(int channel) {
  constexpr const char* kOperation = "FileLength";
  Channel& slot = OpenChannel(channel, kOperation);
  FileStatus status;
  const int checked = CurrentDisk()->StatusOf(slot.fd, &status);
  if (checked != 0) FailWithError(-checked, kOperation, slot.name);
  // The file's status counts only bytes already written, so an output's buffered bytes are added:
  // 65536 written and 100 pending give 65636. An input has no writer and adds nothing.
  const int64_t length = status.size + (slot.writer ? slot.writer->Pending() : 0);
  if (length > std::numeric_limits<int32_t>::max()) Fail(kOverflow, kOperation, slot.name);
  return static_cast<int32_t>(length);
}

int32_t ReadPosition(int channel) {
  return InputChannel(channel, "ReadPosition").reader->ReadPosition();
}

FileReader& InputReader(int channel) { return *InputChannel(channel, "ReadLine").reader; }

bool LfWithoutCr(int channel) {
  return InputChannel(channel, "AtEnd").reader->MetLfWithoutCr();
}

void SetReadPosition(int channel, int32_t position) {
  constexpr const char* kOperation = "SetReadPosition";
  Channel& slot = InputChannel(channel, kOperation);
  if (position < 1) Fail(kIllegalFunctionCall, kOperation, slot.name);
  // Positions count from 1 and offsets from 0, so position 1 seeks to offset 0.
  slot.reader->SeekTo(static_cast<int64_t>(position) - 1);
}

void WriteText(int channel, std::string_view text, bool line_end) {
  constexpr const char* kOperation = "WriteText";
  Channel& slot = OutputChannel(channel, kOperation);
  int error = slot.writer->Append(text);
  // Skipped when the text failed, so the first error is the one reported.
  if (error == 0 && line_end) error = slot.writer->Append("\r\n");
  if (error != 0) {
    // Copied because Drop resets the channel, its name included, before the failure is raised.
    const std::string name = slot.name;
    Drop(slot);
    FailWithError(error, kOperation, name);
  }
}

void CloseFile(int channel) {
  constexpr const char* kOperation = "CloseFile";
  if (!IsChannel(channel)) Fail(kBadFileNameOrNumber, kOperation);
  Channel& slot = Slot(channel);
  if (slot.mode == Mode::kClosed) return;
  const std::string name = slot.name;
  if (slot.mode == Mode::kInput) {
    Drop(slot);
    return;
  }
  // The writer must be emptied first: CommitReplacement knows only the descriptor, not the bytes
  // still buffered here.
  const int flushed = slot.writer->Flush();
  if (flushed != 0) {
    Drop(slot);
    FailWithError(flushed, kOperation, name);
  }
  Replacement replacement = std::move(slot.replacement);
  // The channel is cleared before the commit, so a commit that raises leaves it closed, and a
  // later CloseAll cannot abandon the same replacement again.
  slot = Channel{};
  CommitReplacement(replacement, name, kOperation);
}

void CloseAll() noexcept {
  // For a closed channel Drop has no descriptor to close and merely resets the entry, so repeated
  // calls do no harm.
  for (Channel& slot : g_channels) Drop(slot);
}

}  // namespace torvik
