// SPDX-License-Identifier: MIT
// Lists for the export tests: plain Japanese names, and names that are markup, quotes, separators
// and controls in one format or another.
#ifndef TORVIK_TESTS_EXPORT_SAMPLE_LISTS_H_
#define TORVIK_TESTS_EXPORT_SAMPLE_LISTS_H_

#include <string>
#include <utility>
#include <vector>

#include "export/exported_list.h"

namespace torvik::testing {

// The names a hostile log could give, one per pilot (UTF-8, as NameAsUtf8 leaves them).
inline const std::vector<std::string>& HostileNames() {
  static const std::vector<std::string> names = {
      "<script>alert(1)</script>", "\"", ",", "|", "&", "&amp;", "a,\"b\"|c", "=1+2", "-Ace",
      "<img src=x onerror=alert(1)>", "**bold** _i_", "[x](http://e.invalid)", "`code`",
      "\\", "'; --", "ケリィ", "ゼーボ&<>", " lead", "</svg>", "$x$ ~s~",
  };
  return names;
}

// Adds a pilot with these names (UTF-8) and numbers made from its rank to the list.
inline void AddSamplePilot(ExportedList& list, int rank, std::string owner, std::string pilot,
                           std::string knight, int bounty) {
  ExportedPilot p;
  p.rank = rank;
  const auto number = [&list](std::string name) {
    list.names.push_back(std::move(name));
    return list.names.size() - 1;
  };
  p.owner = number(std::move(owner));
  p.pilot = number(std::move(pilot));
  p.knight = number(std::move(knight));
  p.F = 10 + rank;
  p.W = rank;
  p.D = rank % 3;
  p.e = rank % 4 == 0 ? -1 : rank % 5;
  p.G = 1000 * rank - 5;
  p.bounty = bounty;
  list.pilots.push_back(p);
}

// One pilot per hostile name, the name as owner, pilot and knight; bounties falling from 2000
// (the last one negative).
inline ExportedList HostileList() {
  ExportedList list;
  list.title = "ＱＶ：ランキング：８／１６現在 <&>";
  list.date = "1993-08-16";
  int rank = 1;
  for (const std::string& name : HostileNames()) {
    const int bounty = rank == static_cast<int>(HostileNames().size()) ? -7 : 2000 - 90 * rank;
    AddSamplePilot(list, rank, name, name, name, bounty);
    ++rank;
  }
  return list;
}

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_EXPORT_SAMPLE_LISTS_H_
