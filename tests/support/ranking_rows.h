// Building ranking rows column by column for the tests, and showing a record's fields.
#ifndef TORVIK_TESTS_SUPPORT_RANKING_ROWS_H_
#define TORVIK_TESTS_SUPPORT_RANKING_ROWS_H_

#include <string>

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

// Every field of the record on one line, for comparisons with readable failures.
std::string Describe(const PilotRecord& record);

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_SUPPORT_RANKING_ROWS_H_
