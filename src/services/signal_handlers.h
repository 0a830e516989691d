// The signals of a run. SIGINT, SIGTERM and SIGHUP end it at once: the console's end is sent (on a
// terminal: colour reset, cursor shown, a line end when the row holds anything), the keyboard
// mode restored, the cleanup function called, and the process ends with 128 + the signal. SIGTSTP
// gives the terminal back before the process stops; SIGCONT takes it again.
#ifndef TORVIK_SERVICES_SIGNAL_HANDLERS_H_
#define TORVIK_SERVICES_SIGNAL_HANDLERS_H_

namespace torvik {

class Keyboard;

// Installs the handlers. A signal that was ignored when the process started (nohup) stays
// ignored. `keyboard` may be null; it is not owned.
void InstallSignalHandlers(Keyboard* keyboard);

// The function the ending handlers call last (async-signal-safe); null for none.
void SetCleanupOnSignal(void (*cleanup)() noexcept);

}  // namespace torvik

#endif  // TORVIK_SERVICES_SIGNAL_HANDLERS_H_
