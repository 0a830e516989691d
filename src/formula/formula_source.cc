// SPDX-License-Identifier: MIT
// Where the bounty formula comes from, and its announcement on the console.
#include "formula/formula_source.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "formula/bounty_formula.h"
#include "services/console.h"
#include "services/files.h"
#include "services/process.h"
#include "text/sjis.h"

namespace torvik {

namespace {

constexpr std::string_view kQv46File = "QV46.DTF";
constexpr std::string_view kKankyouFile = "KANKYOU.DTF";

// The console texts.
// ]ファイルから首賞金算出コードを取得できませんでした
constexpr std::string_view kNotReadText =
    "]\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xa9\x82\xe7\x8e\xf1\x8f\xdc\x8b\xe0\x8e\x5a\x8f\x6f"
    "\x83\x52\x81\x5b\x83\x68\x82\xf0\x8e\xe6\x93\xbe\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1"
    "\x82\xc5\x82\xb5\x82\xbd";
// 引き続き[
constexpr std::string_view kSearchNextText = "\x88\xf8\x82\xab\x91\xb1\x82\xab[";
// ]ファイルを検索します
constexpr std::string_view kSearchNextEndText =
    "]\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x8c\x9f\x8d\xf5\x82\xb5\x82\xdc\x82\xb7";
// デフォルトの算出コード
constexpr std::string_view kDefaultText =
    "\x83\x66\x83\x74\x83\x48\x83\x8b\x83\x67\x82\xcc\x8e\x5a\x8f\x6f\x83\x52\x81\x5b\x83\x68";
//  を使用します
constexpr std::string_view kUsingText = " \x82\xf0\x8e\x67\x97\x70\x82\xb5\x82\xdc\x82\xb7";
constexpr std::string_view kReadText = "READ [";
constexpr std::string_view kReadEndText = "]  ";

// The last character of a non-empty text by the lead-byte rule (a lone lead byte at the end is a
// character of its own).
std::string_view LastCharacter(std::string_view text) {
  size_t start = 0;
  for (size_t i = 0; i < text.size();) {
    start = i;
    const bool pair = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
    i += pair ? 2 : 1;
  }
  return text.substr(start);
}

bool EndsInSeparator(std::string_view prefix) {
  const std::string_view last = LastCharacter(prefix);
  return last == "\\" || last == "/" || last == ":";
}

// QV46, else QV; a directory named without a final separator gets a "\".
std::string DirectoryPrefix() {
  std::string prefix = GetEnv("QV46");
  if (prefix.empty()) prefix = GetEnv("QV");
  if (!prefix.empty() && !EndsInSeparator(prefix)) prefix += '\\';
  return prefix;
}

bool FileExists(const std::string& path) { return !FindFirst(path).empty(); }

// The header (a text and the counts m and k), then m + k + 2 text fields, the last of which is
// the formula. The count wraps as 16-bit arithmetic does.
std::string ReadQv46Formula(const std::string& path) {
  OpenInput(path, kListChannel);
  ReadText(kListChannel);
  const int16_t m = ReadInteger(kListChannel);
  const int16_t k = ReadInteger(kListChannel);
  const int16_t count = static_cast<int16_t>(m + k + 2);
  std::string formula;
  for (int i = 1; i <= count; ++i) formula = ReadText(kListChannel);
  CloseFile(kListChannel);
  return formula;
}

// The last text field of the file.
std::string ReadKankyouFormula(const std::string& path) {
  OpenInput(path, kListChannel);
  std::string formula;
  while (!AtEnd(kListChannel)) formula = ReadText(kListChannel);
  CloseFile(kListChannel);
  return formula;
}

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  quoted += text;
  quoted += '"';
  return quoted;
}

void UseFileFormula(const std::string& path, const std::string& formula) {
  SetBountyFormula(formula, path);
  PrintText("", kLineEnd);
  PrintText(std::string(kReadText) + path + std::string(kReadEndText), kLineEnd);
  PrintText(Quoted(formula), kLineEnd);
  PrintText("", kLineEnd);
}

void UseDefaultFormula() {
  SetBountyFormula(kDefaultFormula);
  PrintText(kDefaultText, kLineEnd);
  PrintText(Quoted(kDefaultFormula) + std::string(kUsingText), kLineEnd);
  PrintText("", kLineEnd);
}

}  // namespace

void LoadBountyFormula() {
  const std::string prefix = DirectoryPrefix();
  const std::string qv46 = prefix + std::string(kQv46File);
  if (FileExists(qv46)) {
    UseFileFormula(qv46, ReadQv46Formula(qv46));
    return;
  }
  Beep();
  PrintText("[" + qv46 + std::string(kNotReadText), kLineEnd);
  const std::string kankyou = prefix + std::string(kKankyouFile);
  PrintText(std::string(kSearchNextText) + kankyou + std::string(kSearchNextEndText), kLineEnd);
  if (FileExists(kankyou)) {
    UseFileFormula(kankyou, ReadKankyouFormula(kankyou));
    return;
  }
  UseDefaultFormula();
}

}  // namespace torvik
