// SPDX-License-Identifier: MIT
// Building ranking rows column by column and list files row by row for the tests, and showing a
// record's fields.
#ifndef TORVIK_TESTS_SUPPORT_RANKING_ROWS_H_
#define TORVIK_TESTS_SUPPORT_RANKING_ROWS_H_

#include <string>
#include <vector>

#include "ranking/pilot_record.h"

namespace torvik::testing {

// Shift-JIS texts used in rows.
inline const std::string kDead = "\x8E\x80";                   // 死, the dead marker
inline const std::string kSjisA = "\x83" "A";                   // ア
inline const std::string kFullSpace = "\x81@";                  // the full-width space
inline const std::string kFullPilot = "\x82o\x82h\x82k\x82n\x82s";  // ＰＩＬＯＴ
inline const std::string kFullAtoG =
    "\x82`\x82" "a\x82" "b\x82" "c\x82" "d\x82" "e\x82" "f";  // ＡＢＣＤＥＦＧ, 14 bytes
inline const std::string kFullAtoH = kFullAtoG + "\x82g";       // ＡＢＣＤＥＦＧＨ, 16 bytes
inline const std::string kFullAtoI = kFullAtoH + "\x82h";       // ＡＢＣＤＥＦＧＨＩ, 18 bytes

// The header line of the list:
// |順 |   オーナー   |   パイロット   | アーマーナイト |  戦  績  | Ｃr |賞金|
inline const std::string kListHeaderLine =
    "|\x8F\x87 |   \x83I\x81[\x83i\x81[   |   \x83p\x83" "C\x83\x8D\x83" "b\x83g   | \x83"
    "A\x81[\x83}\x81[\x83i\x83" "C\x83g |  \x90\xED  \x90\xD1  | \x82" "br |\x8F\xDC\x8B\xE0|";
// The separator line above and below the header and below the rows.
inline const std::string kSeparatorLine =
    "+---+--------------+----------------+----------------+----------+-----+----+";
// The version line at the end of the list.
inline const std::string kVersionLine = std::string(55, ' ') + "TORVIK.EXE Ver.2.20";
// ＱＶ：ランキング：８／１５現在, the title of a list written on August 15.
inline const std::string kTitle0815 =
    "\x82p\x82u\x81" "F\x83\x89\x83\x93\x83L\x83\x93\x83O\x81" "F\x82W\x81^\x82P\x82T\x8C\xBB"
    "\x8D\xDD";

// The columns of a 76-byte row. Names are left-aligned and numbers right-aligned in their
// columns; a text wider than its column is a mistake in the test and throws.
struct Row76Columns {
  std::string rank = "";
  std::string owner = "";
  std::string pilot = "";
  std::string knight = "";
  std::string F = "0";
  std::string W = "0";
  std::string D = "0";
  std::string e = "--";
  std::string G = "0";
  std::string bounty = "0";
};

// The columns of a 79-byte row.
struct Row79Columns {
  std::string rank = "";
  std::string owner = "";
  std::string pilot = "";
  std::string knight = "";
  std::string F = "0";
  std::string W = "0";
  std::string D = "0";
  std::string G = "0";
  std::string bounty = "0";
};

std::string Row76(const Row76Columns& columns);
std::string Row79(const Row79Columns& columns);

// A 76-byte row of the pilot with those figures; rank, e and bounty as in Row76Columns.
std::string RowOf(const std::string& owner, const std::string& pilot, int F, int W, int D, int G,
                  const std::string& knight = "KNIGHT");

// A list file in the written layout, CR LF line ends: the title, an empty line, the date line,
// the header between two separators, the rows (from line 7), a separator, the version line and
// an empty line.
std::string ListText(const std::vector<std::string>& rows,
                     const std::string& date_line = "Ver.1993-08-15",
                     const std::string& title = kTitle0815);

// Every field of the record on one line, for comparisons with readable failures.
std::string Describe(const PilotRecord& record);

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_SUPPORT_RANKING_ROWS_H_
