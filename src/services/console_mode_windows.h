// SPDX-License-Identifier: MIT
// The console's output mode on Windows: virtual terminal processing switched on for the escape
// sequences of terminal mode, and the mode found given back at the end of the run. Windows only.
#ifndef TORVIK_SERVICES_CONSOLE_MODE_WINDOWS_H_
#define TORVIK_SERVICES_CONSOLE_MODE_WINDOWS_H_

#include <windows.h>

namespace torvik {

// Switches on virtual terminal processing of the console `output` (unless it is on already);
// false when the handle is no console or the console cannot do it.
bool EnableVirtualTerminal(HANDLE output);

// Gives the console the mode EnableVirtualTerminal found, if it changed it; safe in the console
// control handler and to call more than once.
void RestoreConsoleMode() noexcept;

}  // namespace torvik

#endif  // TORVIK_SERVICES_CONSOLE_MODE_WINDOWS_H_
