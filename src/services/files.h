// SPDX-License-Identifier: MIT
// The text-file services on channels 1 and 2, and the directory search.
//
// File names are Shift-JIS texts in DOS form ("A:\QV\RANK.LST", "930815.LOG") or Linux paths; they
// are mapped to host paths by the drive variables TORVIK_DRIVE_<LETTER> and a case-insensitive
// lookup (services/dos_path.h). Every failure is a RunFailure naming the operation and the file as
// the tool holds it. All reading is buffered; no file is ever read whole into memory.
#ifndef TORVIK_SERVICES_FILES_H_
#define TORVIK_SERVICES_FILES_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace torvik {

class FileReader;

inline constexpr int kLogChannel = 1;   // a log or an AK data file
inline constexpr int kListChannel = 2;  // the ranking list, a formula file, PILOT.TXT

// The reading calls, SetReadPosition and WriteText fail with 52 for a channel other than 1 or 2
// or one that is not open, and with 54 for a channel open the other way (reading an output,
// writing an input). FileLength takes a channel open either way.

// Opens an existing file for reading from its first byte. A channel other than 1 or 2 fails
// with 52; a missing file 53, a missing directory 76, a rejected name 64, anything else 75 (a
// directory included). Every open first closes the channel, as CloseFile does, if it is open.
void OpenInput(const std::string& name, int channel);
// Opens the file for writing. The new content goes to a hidden temporary file, created
// exclusively beside the final target of `name` (letter case looked up, a symbolic link followed),
// with the permission bits, owner and group of the existing file; the file itself stays as it is
// until CloseFile. CloseFile on the channel then flushes and syncs the temporary file, renames it
// over the target and syncs the directory; if anything fails, or the run ends before CloseFile
// (CloseAll, a signal), the temporary file is removed and the old file stays exactly as it was.
// An existing entry that is not a regular file (a directory, a FIFO, a device, a socket), or a
// file that the process may not write, fails with 75 without being waited for or written.
// Failures of the open are raised here, named OpenOutput; those of putting the file in place are
// named CloseFile. Only a failure to sync the directory comes after the rename: it is raised with
// the new file in place.
void OpenOutput(const std::string& name, int channel);
// The checks of OpenOutput (its failures, named OpenOutput), with no file opened, created or
// removed: for a dry run, which must fail where the real run would.
void CheckOutputOpen(const std::string& name);

// The next line without its line end (CR, CR LF; an LF alone does not end a line; NUL dropped;
// Ctrl-Z ends the file), as a view that stays valid until the next call on the channel. Nothing
// left fails with 62; a line over 32767 bytes fails with 14.
std::string_view ReadLine(int channel);
// The next field as text, as a 16-bit integer, as a 32-bit integer (comma / line end / blank
// rules of the field readers; a number out of range fails with 6).
std::string ReadText(int channel);
int16_t ReadInteger(int channel);
int32_t ReadLong(int channel);
// True when no byte is left to read (physical end or the Ctrl-Z end mark). An output channel
// fails with 54.
bool AtEnd(int channel);
// The file's length in bytes, the end mark and what follows it included.
int32_t FileLength(int channel);
// 1 + the number of bytes consumed so far. FileLength and ReadPosition fail with 6 for a file
// beyond 32-bit positions.
int32_t ReadPosition(int channel);
// The reader behind an input channel, for a loop over a whole file: its AtEnd, ReadLine and
// ReadPosition are those of the channel, without the channel looked up for each call. It stays
// valid until the channel is closed. Fails as ReadLine does for a channel not open for input.
FileReader& InputReader(int channel);
// True when the bytes read so far on the input channel, up to the end mark, hold an LF but no CR:
// a file with Linux line ends, which reads as one line. An output channel fails with 54.
bool LfWithoutCr(int channel);
// The next read starts at byte `position` (from 1); the end state is cleared. A position below 1
// fails with 5.
void SetReadPosition(int channel, int32_t position);
// Appends the text's bytes, then CR LF when line_end is true.
void WriteText(int channel, std::string_view text, bool line_end);
// Writes out what is buffered and closes (for an output: puts it in place); a channel that is not
// open is left alone.
void CloseFile(int channel);
// Closes every open channel; an output not yet put in place is abandoned (its temporary file
// removed, the old file left as it was). Never fails.
void CloseAll() noexcept;

// Removes the temporary file of an output not yet put in place; async-signal-safe, for the signal
// handlers of the process services.
void DiscardReplacementOnSignal() noexcept;

// The directory search: the first matching name (bare, in full, sorted in byte order; only
// regular, non-hidden files), or "". FindNext gives the next one, "" after the last, and fails
// with 5 when called again after that.
std::string FindFirst(const std::string& pattern);
std::string FindNext();

}  // namespace torvik

#endif  // TORVIK_SERVICES_FILES_H_
