// SPDX-License-Identifier: MIT
// Wildcard matching by characters, the directory listing, and the one search FindNext continues.
#include "services/directory_search.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "failure/failure.h"
#include "services/disk.h"
#include "services/dos_path.h"
#include "services/file_errors.h"
#include "services/files.h"
#include "text/sjis.h"

namespace torvik {

namespace {

// The text cut into its characters (a lead byte and the byte after it are one).
std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> characters;
  for (std::size_t i = 0; i < text.size();) {
    // A lead byte that ends the text has no partner and counts as a one-byte character. The pieces
    // are views into the text, which must outlive them.
    const std::size_t size =
        IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    characters.push_back(text.substr(i, size));
    i += size;
  }
  return characters;
}

bool SameCharacter(std::string_view a, std::string_view b) {
  return a.size() == b.size() && SameDosName(a, b);
}

// The name is joined to the directory without a separator, so the directory must be empty or end
// in one. An entry whose status cannot be read is left out rather than reported.
bool IsListable(const std::string& directory, const std::string& name) {
  if (name.empty() || name[0] == '.') return false;
  FileStatus status;
  return CurrentDisk()->Stat(directory + name, &status) == 0 &&
         status.kind == FileStatus::Kind::kRegular && !status.hidden;
}

struct Search {
  std::vector<std::string> names;
  std::size_t next = 0;
  bool active = false;  // from FindFirst until "" has been given
};

Search g_search;

std::string NextName() {
  if (g_search.next < g_search.names.size()) return g_search.names[g_search.next++];
  // Resetting the search also clears `active`, so the FindNext after the closing "" fails instead
  // of giving "" again.
  g_search = Search{};
  return "";
}

}  // namespace

bool MatchesDosPattern(std::string_view name, std::string_view pattern) {
  if (pattern.empty() || pattern == "*.*") return true;
  const std::vector<std::string_view> text = Characters(name);
  const std::vector<std::string_view> wild = Characters(pattern);
  std::size_t t = 0;
  std::size_t w = 0;
  std::size_t star = wild.size();  // the last "*" met, none yet
  std::size_t resume = 0;          // where the text goes on when that "*" takes one more
  while (t < text.size()) {
    if (w < wild.size() && wild[w] == "*") {
      star = w++;
      resume = t;
    } else if (w < wild.size() && (wild[w] == "?" || SameCharacter(wild[w], text[t]))) {
      ++w;
      ++t;
    } else if (star < wild.size()) {
      // On a mismatch the last "*" takes one more character and matching restarts just behind it.
      // With "*.TXT" and "A.B.TXT" the first "." matches, "B" fails against "T", and the retries
      // from "B" and then the second "." let the rest match. Earlier stars need no retry, because
      // the last one can take whatever they would.
      w = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (w < wild.size() && wild[w] == "*") ++w;
  // Anything but stars left over means the name was too short: "A" against "A?" stops with `w` at
  // 1 of 2.
  return w == wild.size();
}

std::vector<std::string> SearchDirectory(const std::string& pattern) {
  if (pattern.find('\0') != std::string::npos) return {};
  const std::size_t split = DirectoryPartLength(pattern);
  const std::string last = pattern.substr(split);
  std::string directory;
  if (split > 0) {
    const HostName host = TranslateDosName(std::string_view(pattern).substr(0, split));
    if (!host.mapped()) {
      NoteUnmappedDrive(pattern, host);
      return {};
    }
    directory = ResolveLetterCase(host.path);
  }
  std::vector<std::string> entries;
  const int listed = CurrentDisk()->ListDirectory(directory, &entries);
  if (listed == -ENOENT || listed == -ENOTDIR) return {};
  if (listed != 0) FailWithError(-listed, "FindFirst", pattern);
  std::vector<std::string> names;
  for (const std::string& entry : entries) {
    // The pattern is tested first, so that only matching entries cost a Stat call.
    if (MatchesDosPattern(entry, last) && IsListable(directory, entry)) names.push_back(entry);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string FindFirst(const std::string& pattern) {
  // The old search is dropped before the directory is read, so if reading raises an error,
  // FindNext cannot carry on with the earlier names.
  g_search = Search{};
  g_search.names = SearchDirectory(pattern);
  g_search.active = true;
  return NextName();
}

std::string FindNext() {
  if (!g_search.active) Fail(kIllegalFunctionCall, "FindNext");
  return NextName();
}

}  // namespace torvik
