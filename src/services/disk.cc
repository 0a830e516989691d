// SPDX-License-Identifier: MIT
// The current disk: the real one unless a test put another in its place.
#include "services/disk.h"

namespace torvik {

namespace {

SystemDisk g_system_disk;
Disk* g_current_disk = &g_system_disk;

}  // namespace

Disk* CurrentDisk() { return g_current_disk; }

Disk* SetDisk(Disk* disk) {
  Disk* previous = g_current_disk;
  g_current_disk = disk != nullptr ? disk : &g_system_disk;
  return previous;
}

}  // namespace torvik
