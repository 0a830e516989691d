// SPDX-License-Identifier: MIT
// Replacing a file whole: the new content goes to a hidden temporary file beside the final target
// and is renamed over it only when complete, so a failure or a signal never leaves a partly
// written file in its place.
#ifndef TORVIK_SERVICES_FILE_REPLACEMENT_H_
#define TORVIK_SERVICES_FILE_REPLACEMENT_H_

#include <string>

namespace torvik {

struct Replacement {
  std::string target;     // host path of the final target (symbolic links followed)
  std::string temporary;  // host path of the temporary file, in the target's directory
  std::string directory;  // host path of that directory ("" for the current one)
  int fd = -1;            // the temporary file, open for writing
  int slot = -1;          // where the temporary file is noted for removal on a signal
};

// The entry that the host path finally names, symbolic links followed (it need not exist). When
// `foreign_link` is given, it is set to whether a link on the way belongs to a user other than
// the running one and root: such a link is not written through.
std::string FinalTargetOf(std::string path, bool* foreign_link = nullptr);

// Resolves the target of `name` (letter case, symbolic links followed to the final target) and
// creates the temporary file "." + target name + ".torvik-" + process id + "-" + counter + ".tmp"
// exclusively, with the permission bits of the existing target (0666 less the umask when there is
// none), its extended attributes (its ACL included) and its owner and group where the process may
// set them. While this process holds the
// directory's lock (services/directory_lock.h), the regular files of exactly the target's
// temporary naming that belong to the running user and were left there by processes that no
// longer exist are removed first. Fails with 75 for a link on the way that belongs to a user
// other than the running one and root (a run as root is not pointed elsewhere by a player's
// link), and for a target that exists but is not a regular file (a directory), that the process
// may not write (access W_OK), or that it may not replace (another user's file in a sticky
// directory); with 76 for a missing directory; other errors as mapped; all raised naming
// `operation` and `name`.
Replacement BeginReplacement(const std::string& name, const char* operation);

// The checks of BeginReplacement, with nothing created or removed: for a dry run, which fails
// where the real run would. The same failures for the links and an existing target; a directory
// that does not exist fails with 76, one the user may not write in with 75; all raised naming
// `operation` and `name`.
void CheckReplacement(const std::string& name, const char* operation);

// Syncs and closes the temporary file, renames it over the target, then syncs the directory. A
// failure up to the rename removes the temporary file, leaves the target as it was and is raised.
// A failure to sync the directory is raised too (the new file then stands in place): the rename
// may not survive a power cut. A file system that cannot sync directories is no failure.
void CommitReplacement(Replacement& replacement, const std::string& name, const char* operation);

// Closes and removes the temporary file. Never fails.
void AbandonReplacement(Replacement& replacement) noexcept;

}  // namespace torvik

#endif  // TORVIK_SERVICES_FILE_REPLACEMENT_H_
