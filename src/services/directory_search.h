// SPDX-License-Identifier: MIT
// The directory search behind FindFirst and FindNext (services/files.h).
#ifndef TORVIK_SERVICES_DIRECTORY_SEARCH_H_
#define TORVIK_SERVICES_DIRECTORY_SEARCH_H_

#include <string>
#include <string_view>
#include <vector>

namespace torvik {

// True when the name matches the last part of a search pattern: "*" any run of characters, "?"
// exactly one character (a double-byte character is one), one-byte letters compared without case,
// double-byte characters exactly. "*.*" and the empty pattern match every name.
bool MatchesDosPattern(std::string_view name, std::string_view pattern);

// The names the pattern finds, sorted in byte order: bare names as the directory holds them, of
// regular files (a symbolic link to one counts), never of directories, of names beginning with
// "." or (on Windows) of files with the hidden or system attribute. The directory part is mapped
// like a file name (services/dos_path.h); a directory that does not exist, or a drive that is not
// mapped, gives no names. Any other failure to read the directory is raised, named FindFirst,
// with the pattern as the file.
std::vector<std::string> SearchDirectory(const std::string& pattern);

}  // namespace torvik

#endif  // TORVIK_SERVICES_DIRECTORY_SEARCH_H_
