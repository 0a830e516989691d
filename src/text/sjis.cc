// SPDX-License-Identifier: MIT
// Shift-JIS character rules and the byte and character operations on texts.
#include "text/sjis.h"

#include <cstddef>

#include "failure/failure.h"

namespace torvik {

namespace {

unsigned char ByteAt(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]);
}

// True for a character of the given size at byte i that is a blank character.
bool IsBlankChar(std::string_view text, std::size_t i, int size) {
  if (size == 1) return text[i] == ' ';
  return text.substr(i, 2) == kFullWidthSpace;
}

// True when byte i is a lead byte with nothing after it.
bool IsLoneLeadAt(std::string_view text, std::size_t i) {
  return i + 1 == text.size() && IsLeadByte(ByteAt(text, i));
}

// Byte index where character `skip` + 1 begins (a lone lead byte counting as a character), or
// text.size() when the text has no more characters.
std::size_t SkipChars(std::string_view text, std::size_t from, int skip) {
  std::size_t i = from;
  for (; skip > 0 && i < text.size(); --skip) i += CharBytesAt(text, i);
  return i;
}

}  // namespace

int CharBytesAt(std::string_view text, std::size_t i) {
  return IsLeadByte(ByteAt(text, i)) && i + 1 < text.size() ? 2 : 1;
}

int ByteLength(std::string_view text) { return static_cast<int>(text.size()); }

Text LeftBytes(std::string_view text, int n) {
  if (n < 0) Fail(kIllegalFunctionCall, "LeftBytes");
  return Text(text.substr(0, static_cast<std::size_t>(n)));
}

Text RightBytes(std::string_view text, int n) {
  if (n < 0) Fail(kIllegalFunctionCall, "RightBytes");
  std::size_t keep = static_cast<std::size_t>(n);
  if (keep >= text.size()) return Text(text);
  return Text(text.substr(text.size() - keep));
}

std::string_view MidBytes(std::string_view text, int start, int count) {
  if (start < 1 || count < 0) Fail(kIllegalFunctionCall, "MidBytes");
  const std::size_t from = static_cast<std::size_t>(start - 1);
  if (from >= text.size()) return {};
  return text.substr(from, static_cast<std::size_t>(count));
}

int ByteFind(std::string_view text, std::string_view pattern) {
  if (text.empty()) return 0;
  std::size_t at = text.find(pattern);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

Text Spaces(int n) {
  if (n < 0) Fail(kIllegalFunctionCall, "Spaces");
  return Text(static_cast<std::size_t>(n), ' ');
}

Text JoinTexts(std::string_view a, std::string_view b) {
  if (a.size() + b.size() > static_cast<std::size_t>(kMaxTextLength)) {
    Fail(kIllegalFunctionCall, "JoinTexts");
  }
  Text joined;
  joined.reserve(a.size() + b.size());
  joined.append(a);
  joined.append(b);
  return joined;
}

int CharLength(std::string_view text) {
  int count = 0;
  for (std::size_t i = 0; i < text.size(); i += CharBytesAt(text, i)) {
    if (!IsLoneLeadAt(text, i)) ++count;
  }
  return count;
}

Text CharMid(std::string_view text, int start, int count) {
  if (start < 1 || count < 0) Fail(kIllegalFunctionCall, "CharMid");
  std::size_t from = SkipChars(text, 0, start - 1);
  std::size_t to = SkipChars(text, from, count);
  return Text(text.substr(from, to - from));
}

int CharFind(std::string_view text, std::string_view pattern) {
  if (text.empty()) return 0;
  if (pattern.empty()) return 1;
  int number = 1;
  for (std::size_t i = 0; i < text.size(); i += CharBytesAt(text, i), ++number) {
    if (text.substr(i, pattern.size()) == pattern) return number;
  }
  return 0;
}

int CharFindBounded(std::string_view text, std::string_view pattern) {
  int p = CharFind(text, pattern);
  return CharLength(text) < p ? 0 : p;
}

int CharFindFrom(int start, std::string_view text, std::string_view pattern) {
  if (start < 1) Fail(kIllegalFunctionCall, "CharFindFrom");
  std::string_view rest = text.substr(SkipChars(text, 0, start - 1));
  int p = CharFindBounded(rest, pattern);
  return p > 0 ? p + start - 1 : 0;
}

int FindPairIndex(std::string_view list, std::string_view character) {
  int p = ByteFind(list, character);
  if (p % 2 == 0) return 0;  // none, or straddling two entries
  return (p + 1) / 2;
}

namespace {

// The end of the last character that is not blank, found by walking the characters from the
// first byte (only the walk knows which bytes are second bytes).
std::size_t KeptByWalk(std::string_view text) {
  std::size_t keep = 0;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char byte = ByteAt(text, i);
    if (!IsLeadByte(byte)) {
      if (byte != ' ') keep = i + 1;
      ++i;
    } else if (i + 1 == text.size()) {
      break;  // a lone lead byte at the end is never kept
    } else {
      if (byte != 0x81 || ByteAt(text, i + 1) != 0x40) keep = i + 2;  // not a full-width space
      i += 2;
    }
  }
  return keep;
}

// The bytes TrimRight keeps. The usual text ends in half-width spaces after a character that is
// not blank, so the look starts from the end: past the spaces, then at the last other byte. That
// byte decides the answer unless it may belong to a full-width space or be a lone lead byte; only
// the walk from the first byte is sure of those. Whether a byte in the lead range is a second
// byte follows from the run of lead-range bytes it ends: the byte before the run is never the
// first byte of a pair, so the run's bytes pair up from its start, and an even run ends with a
// second byte.
std::size_t KeptLength(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  if (end == 0) return 0;
  const unsigned char last = ByteAt(text, end - 1);
  if (!IsLeadByte(last)) {
    // A single character or the second byte of a pair; blank only as the 0x40 of 0x81 0x40.
    if (last != 0x40 || end < 2 || ByteAt(text, end - 2) != 0x81) return end;
  } else {
    std::size_t run = 1;
    while (run < end && IsLeadByte(ByteAt(text, end - 1 - run))) ++run;
    if (run % 2 == 0) return end;  // the second byte of a pair that is not blank
    // The first byte of a pair with the space after it, which is not blank.
    if (end < text.size()) return end + 1;
  }
  return KeptByWalk(text);
}

}  // namespace

std::string_view TrimRight(std::string_view text) { return text.substr(0, KeptLength(text)); }

Text TrimLeft(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlankChar(text, i, CharBytesAt(text, i))) i += CharBytesAt(text, i);
  if (i < text.size() && IsLoneLeadAt(text, i)) return Text();
  return Text(text.substr(i));
}

Text UpperCase(std::string_view text) {
  Text upper(text);
  for (std::size_t i = 0; i < upper.size();) {
    int size = CharBytesAt(upper, i);
    unsigned char first = ByteAt(upper, i);
    if (size == 1 && first >= 0x61 && first <= 0x7A) {
      upper[i] = static_cast<char>(first - 0x20);
    } else if (size == 2 && first == 0x82) {
      unsigned char second = ByteAt(upper, i + 1);
      if (second >= 0x81 && second <= 0x9A) upper[i + 1] = static_cast<char>(second - 0x21);
    }
    i += size;
  }
  return upper;
}

int CharCode(std::string_view text) {
  if (text.empty()) Fail(kIllegalFunctionCall, "CharCode");
  int lead = ByteAt(text, 0);
  if (CharBytesAt(text, 0) == 1) return lead;
  int trail = ByteAt(text, 1);
  if (trail < 0x40 || trail > 0xFC || trail == 0x7F) Fail(kIllegalFunctionCall, "CharCode");
  int lead_index = lead <= 0x9F ? lead - 0x81 : lead - 0xC1;
  int trail_index = trail <= 0x7E ? trail - 0x40 : trail - 0x41;
  return 256 + 188 * lead_index + trail_index;
}

bool IsBlank(std::string_view text) { return KeptLength(text) == 0; }

}  // namespace torvik
