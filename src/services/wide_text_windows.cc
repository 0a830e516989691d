// SPDX-License-Identifier: MIT
// Conversions through MultiByteToWideChar and WideCharToMultiByte, and writing to a console.
#include "services/wide_text_windows.h"

#include <io.h>

#include <algorithm>

namespace torvik {

namespace {

// The number of leading bytes of the text that end on a whole UTF-8 character, at most `limit`.
std::size_t WholeUtf8Prefix(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  // Reading text[end] is in bounds here, since the text is longer than the limit. With a limit of
  // 1024 and a three-byte character starting at 1023, byte 1024 is a continuation byte, so end
  // steps back to 1023 and the whole character goes into the next piece.
  std::size_t end = limit;
  // Back over continuation bytes (10xxxxxx) to the start of the character cut at the limit.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  // A run of continuation bytes reaching back to the start would give 0; the limit is returned
  // instead, so that the loop in WriteUtf8ToConsole still advances.
  return end > 0 ? end : limit;
}

}  // namespace

bool WideFromShiftJis(std::string_view name, std::wstring* wide) {
  wide->clear();
  // MultiByteToWideChar fails on a length of 0, so an empty name has to succeed before the call.
  if (name.empty()) return true;
  const int size = static_cast<int>(name.size());
  const int count =
      MultiByteToWideChar(kShiftJisCodePage, MB_ERR_INVALID_CHARS, name.data(), size, nullptr, 0);
  if (count <= 0) return false;
  wide->resize(static_cast<std::size_t>(count));
  return MultiByteToWideChar(kShiftJisCodePage, MB_ERR_INVALID_CHARS, name.data(), size,
                             wide->data(), count) == count;
}

bool ShiftJisFromWide(std::wstring_view wide, std::string* name) {
  name->clear();
  if (wide.empty()) return true;
  const int size = static_cast<int>(wide.size());
  BOOL defaulted = FALSE;
  const int count = WideCharToMultiByte(kShiftJisCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), size,
                                        nullptr, 0, nullptr, &defaulted);
  if (count <= 0 || defaulted) return false;
  name->resize(static_cast<std::size_t>(count));
  WideCharToMultiByte(kShiftJisCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, name->data(),
                      count, nullptr, &defaulted);
  // Only a name that comes back as it was is the directory's own.
  std::wstring back;
  return !defaulted && WideFromShiftJis(*name, &back) && back == wide;
}

std::string ShiftJisOrQuestionMarks(std::wstring_view wide) {
  std::string text;
  if (wide.empty()) return text;
  const int size = static_cast<int>(wide.size());
  // The length is passed explicitly, so the count includes no terminating null and the string gets
  // none at its end.
  const int count = WideCharToMultiByte(kShiftJisCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), size,
                                        nullptr, 0, "?", nullptr);
  if (count <= 0) return text;
  text.resize(static_cast<std::size_t>(count));
  WideCharToMultiByte(kShiftJisCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, text.data(),
                      count, "?", nullptr);
  return text;
}

std::wstring WideFromUtf8(std::string_view text) {
  std::wstring wide;
  if (text.empty()) return wide;
  const int size = static_cast<int>(text.size());
  const int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (count <= 0) return wide;
  wide.resize(static_cast<std::size_t>(count));
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), count);
  return wide;
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  // GetConsoleMode succeeds only on console handles, so a file, a pipe or NUL gives false here.
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

HANDLE HandleOfDescriptor(int fd) {
  switch (fd) {
    case 0:
      return GetStdHandle(STD_INPUT_HANDLE);
    case 1:
      return GetStdHandle(STD_OUTPUT_HANDLE);
    case 2:
      return GetStdHandle(STD_ERROR_HANDLE);
    default:
      // A descriptor that is not open gives -1, which is INVALID_HANDLE_VALUE and which IsConsole
      // turns down.
      return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  }
}

bool WriteUtf8ToConsole(HANDLE console, std::string_view text) noexcept {
  constexpr std::size_t kPiece = 1024;
  wchar_t wide[kPiece];
  while (!text.empty()) {
    // A piece of 1024 bytes fits the buffer, as UTF-8 never needs more UTF-16 units than it has
    // bytes: one for up to three bytes, two for four.
    const std::size_t take = WholeUtf8Prefix(text, kPiece);
    const int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(take), wide,
                                          static_cast<int>(kPiece));
    text.remove_prefix(take);
    // WriteConsoleW may take only part of the piece; the rest is sent from where it stopped.
    for (int done = 0; done < count;) {
      DWORD written = 0;
      if (!WriteConsoleW(console, wide + done, static_cast<DWORD>(count - done), &written, nullptr) ||
          written == 0) {
        return false;
      }
      done += static_cast<int>(written);
    }
  }
  return true;
}

DWORD WriteAllBytes(HANDLE handle, std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    // WriteFile takes a 32-bit count, so larger sizes are split: 2.5 GiB goes as 1, 1 and 0.5 GiB.
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), piece, &written, nullptr)) return GetLastError();
    // A success that wrote nothing would repeat forever. ErrnoOf has no entry for this error, so
    // it becomes EIO.
    if (written == 0) return ERROR_WRITE_FAULT;
    bytes.remove_prefix(written);
  }
  return 0;
}

}  // namespace torvik
