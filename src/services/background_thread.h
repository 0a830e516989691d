// A thread for work done alongside the main thread.
#ifndef TORVIK_SERVICES_BACKGROUND_THREAD_H_
#define TORVIK_SERVICES_BACKGROUND_THREAD_H_

#include <functional>
#include <thread>

namespace torvik {

// Runs one piece of work on a thread of its own. Every signal is blocked on that thread, so the
// signals, and their handlers that write to the console, always reach the main thread.
class BackgroundThread {
 public:
  BackgroundThread() = default;
  BackgroundThread(const BackgroundThread&) = delete;
  BackgroundThread& operator=(const BackgroundThread&) = delete;
  ~BackgroundThread() { Join(); }

  // Starts the work; false, with nothing started, when the system gives no thread. The work must
  // not let an exception out.
  bool Start(std::function<void()> work);
  // Waits for the work to end; nothing when none was started.
  void Join();

 private:
  std::thread thread_;
};

}  // namespace torvik

#endif  // TORVIK_SERVICES_BACKGROUND_THREAD_H_
