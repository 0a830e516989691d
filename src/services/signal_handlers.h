// SPDX-License-Identifier: MIT
// The signals of a run. SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
// SIGPROF and SIGXCPU end it at once: the console's end is sent (on a terminal: colour reset,
// cursor shown, a line end when the row holds anything), waiting at most 200 ms in all for a slow
// terminal to take it (services/console_device.h), the keyboard mode restored all the same, the
// cleanup function called, and the process ends by the signal's default action, so its status
// names the signal. SIGTSTP gives the terminal back before the process stops; SIGCONT takes it
// again, and so does the SIGTSTP handler itself when the stop did not happen (a session without
// job control).
#ifndef TORVIK_SERVICES_SIGNAL_HANDLERS_H_
#define TORVIK_SERVICES_SIGNAL_HANDLERS_H_

namespace torvik {

class Keyboard;

// Installs the handlers. A signal that was ignored when the process started (nohup) stays
// ignored. `keyboard` may be null; it is not owned.
void InstallSignalHandlers(Keyboard* keyboard);

// The function the ending handlers call last (async-signal-safe); null for none.
void SetCleanupOnSignal(void (*cleanup)() noexcept);

// Blocks every signal that has a handler, for the end of the process: a signal from then on
// waits and never reaches handlers whose console and keyboard are being destroyed.
void BlockHandledSignals();

}  // namespace torvik

#endif  // TORVIK_SERVICES_SIGNAL_HANDLERS_H_
