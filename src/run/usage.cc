// SPDX-License-Identifier: MIT
// The usage text, line by line as the user sees it.
#include "run/usage.h"

#include <string_view>

#include "failure/failure.h"
#include "services/console.h"

namespace torvik {

namespace {

constexpr int kLabelColour = 6;
constexpr int kTextColour = 7;

// A yellow label and the white text beside it, one screen line.
struct LabelledLine {
  std::string_view label;
  std::string_view text;
};

constexpr LabelledLine kSynopsis[] = {
    {"", ""},
    {"USAGE:", "TORVIK [/A] [TargetFilename] [RankingFilename]"},
    {" ELSE:", "TORVIK A:\\LOG\\9308*.LOG A:\\QV\\RANK.LST"},
    {"", "      TORVIK /A A:\\QV\\RANK.LST"},
    {"", ""},
    {"USAGE:", "TORVIK [AK_dataname.DAT]"},
    {" ELSE:", "TORVIK ZEBO.DAT"},
};

// The explanation, all in colour 7; the last line has no line end.
constexpr std::string_view kExplanation[] = {
    "",
    // [TargetFilename]･･････ターゲット・ファイルネーム
    "[TargetFilename]\xA5\xA5\xA5\xA5\xA5\xA5\x83^\x81[\x83Q\x83" "b\x83g\x81" "E\x83t\x83@\x83"
    "C\x83\x8B\x83l\x81[\x83\x80",
    // (22 blanks)省略不可、ワイルドカード指定可
    "                      \x8F\xC8\x97\xAA\x95s\x89\xC2\x81" "A\x83\x8F\x83" "C\x83\x8B\x83h"
    "\x83J\x81[\x83h\x8Ew\x92\xE8\x89\xC2",
    "",
    // [/A]･･････････････････ターゲット・ファイルをオートモードで検索
    "[/A]\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\x83^\x81[\x83Q"
    "\x83" "b\x83g\x81" "E\x83t\x83@\x83" "C\x83\x8B\x82\xF0\x83I\x81[\x83g\x83\x82\x81[\x83h"
    "\x82\xC5\x8C\x9F\x8D\xF5",
    "",
    // [RankingFilename]･････ランキングファイル名。
    "[RankingFilename]\xA5\xA5\xA5\xA5\xA5\x83\x89\x83\x93\x83L\x83\x93\x83O\x83t\x83@\x83"
    "C\x83\x8B\x96\xBC\x81" "B",
    // (22 blanks)省略可、デフォルトはカレントの｢TORVIK.LST｣
    "                      \x8F\xC8\x97\xAA\x89\xC2\x81" "A\x83" "f\x83t\x83H\x83\x8B\x83g\x82"
    "\xCD\x83J\x83\x8C\x83\x93\x83g\x82\xCC\xA2TORVIK.LST\xA3",
    "",
    // [AK_dataname]･････････ＡＫデータファイル、拡張子は｢.DAT｣でなければならない
    "[AK_dataname]\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\x82`\x82j\x83" "f\x81[\x83^\x83t\x83@\x83"
    "C\x83\x8B\x81" "A\x8Ag\x92\xA3\x8Eq\x82\xCD\xA2.DAT\xA3\x82\xC5\x82\xC8\x82\xAF\x82\xEA\x82"
    "\xCE\x82\xC8\x82\xE7\x82\xC8\x82\xA2",
    "",
    "",
    // 　賞金首のランキングリストを作成／更新するためのツールです
    "\x81@\x8F\xDC\x8B\xE0\x8E\xF1\x82\xCC\x83\x89\x83\x93\x83L\x83\x93\x83O\x83\x8A\x83X\x83g"
    "\x82\xF0\x8D\xEC\x90\xAC\x81^\x8DX\x90V\x82\xB7\x82\xE9\x82\xBD\x82\xDF\x82\xCC\x83" "c\x81["
    "\x83\x8B\x82\xC5\x82\xB7",
    // 　パラメータとしてＡＫデータをひとつだけ与えてやると、フォーマット化されたデ
    "\x81@\x83p\x83\x89\x83\x81\x81[\x83^\x82\xC6\x82\xB5\x82\xC4\x82`\x82j\x83" "f\x81[\x83^\x82"
    "\xF0\x82\xD0\x82\xC6\x82\xC2\x82\xBE\x82\xAF\x97^\x82\xA6\x82\xC4\x82\xE2\x82\xE9\x82\xC6\x81"
    "A\x83t\x83H\x81[\x83}\x83" "b\x83g\x89\xBB\x82\xB3\x82\xEA\x82\xBD\x83" "f",
    // ータが出力されます
    "\x81[\x83^\x82\xAA\x8Fo\x97\xCD\x82\xB3\x82\xEA\x82\xDC\x82\xB7",
};

}  // namespace

void ShowUsage() {
  // The first line is printed in colour 6 and shows nothing; the colour changes only where a
  // label and its text meet.
  SetColour(kLabelColour);
  int colour = kLabelColour;
  for (const LabelledLine& line : kSynopsis) {
    if (!line.label.empty()) {
      if (colour != kLabelColour) SetColour(colour = kLabelColour);
      PrintText(line.label, kNoLineEnd);
    }
    if (!line.text.empty() && colour != kTextColour) SetColour(colour = kTextColour);
    PrintText(line.text, kLineEnd);
  }
  if (colour != kTextColour) SetColour(kTextColour);
  const std::size_t last = std::size(kExplanation) - 1;
  for (std::size_t i = 0; i < last; ++i) PrintText(kExplanation[i], kLineEnd);
  PrintText(kExplanation[last], kNoLineEnd);
  EndRun(kJobDone);
}

}  // namespace torvik
