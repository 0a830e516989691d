// SPDX-License-Identifier: MIT
// Text for the wide-character functions of Windows: Shift-JIS names through code page 932, the
// tool's own UTF-8 texts through UTF-8, and the lines that go to a console. Windows only.
#ifndef TORVIK_SERVICES_WIDE_TEXT_WINDOWS_H_
#define TORVIK_SERVICES_WIDE_TEXT_WINDOWS_H_

#include <windows.h>

#include <string>
#include <string_view>

namespace torvik {

inline constexpr UINT kShiftJisCodePage = 932;

// The name in UTF-16 by code page 932; false (and `wide` unspecified) when a byte of it has no
// form there, such as a lone lead byte at its end.
bool WideFromShiftJis(std::string_view name, std::wstring* wide);
// The name in code page 932; false when a character of it has none there (no best fit is taken).
bool ShiftJisFromWide(std::wstring_view wide, std::string* name);
// As ShiftJisFromWide, with "?" for each character that has no form.
std::string ShiftJisOrQuestionMarks(std::wstring_view wide);

// UTF-8 in UTF-16; a byte sequence that is no UTF-8 gives U+FFFD.
std::wstring WideFromUtf8(std::string_view text);

// True when the handle is a console's screen buffer (or its input, for an input handle).
bool IsConsole(HANDLE handle);
// The handle behind a descriptor: the standard handles for 0, 1 and 2 (which the process may have
// without the C runtime's descriptors), else the C runtime's.
HANDLE HandleOfDescriptor(int fd);

// Writes UTF-8 text to a console through WriteConsoleW, so it shows right whatever the console's
// code page, in pieces converted on the stack (no allocation: the console control handler uses
// it). False when a write failed.
bool WriteUtf8ToConsole(HANDLE console, std::string_view text) noexcept;

// Writes all the bytes to the handle (WriteFile, short writes continued). 0, or the system's error.
DWORD WriteAllBytes(HANDLE handle, std::string_view bytes) noexcept;

}  // namespace torvik

#endif  // TORVIK_SERVICES_WIDE_TEXT_WINDOWS_H_
