// SPDX-License-Identifier: MIT
// The model readers: lines and fields read byte by byte from the whole file.
#include "file_rules.h"

#include <utility>

#include "text/sjis.h"

namespace torvik::fuzzing {

namespace {

// Reads lines and fields from a file held whole in memory, with no state between calls: each
// reader takes an offset and hands back in `next` where the following read starts. Both field
// readers share one frame: StartField skips blanks, the reader's own loop collects bytes and notes
// what stopped it, and FinishField consumes the delimiter if the loop did not. ModelAtEnd decides
// the end for all of them, so 0x1A is never consumed.
constexpr std::size_t kLongestLine = 32767;
constexpr char kEndMark = '\x1A';

}  // namespace

bool ModelAtEnd(std::string_view file, std::size_t offset) {
  return offset >= file.size() || file[offset] == kEndMark;
}

ModelLine ModelReadLine(std::string_view file, std::size_t offset) {
  ModelLine line;
  if (ModelAtEnd(file, offset)) {
    line.failure = 62;
    line.next = offset;
    return line;
  }
  bool after_lf = false;
  std::size_t at = offset;
  while (at < file.size() && file[at] != kEndMark) {
    const char byte = file[at++];
    if (byte == '\0') {
      // A dropped NUL still clears the flag, so LF NUL CR ends the line, while LF CR keeps both
      // bytes in the text.
      after_lf = false;
      continue;
    }
    if (byte == '\r' && !after_lf) {
      if (at < file.size() && file[at] == '\n') ++at;
      break;
    }
    line.text += byte;
    // Tested after the append: 32767 kept bytes pass and the next one fails. Dropped NULs do not
    // count.
    if (line.text.size() > kLongestLine) {
      line.failure = 14;
      break;
    }
    after_lf = byte == '\n';
  }
  line.next = at;
  return line;
}

ModelLines ModelReadAllLines(std::string_view file) {
  ModelLines all;
  std::size_t at = 0;
  while (!ModelAtEnd(file, at)) {
    ModelLine line = ModelReadLine(file, at);
    if (line.failure != 0) {
      all.failure = line.failure;
      break;
    }
    all.lines.push_back(std::move(line.text));
    at = line.next;
  }
  return all;
}

namespace {

enum class FieldEnd { kComma, kLineEnd, kOther };

// Blanks, then nothing left: 62. Gives the offset of the field's first byte.
bool StartField(std::string_view file, std::size_t& at, ModelField& field) {
  while (at < file.size() && file[at] == ' ') ++at;
  if (ModelAtEnd(file, at)) {
    field.failure = 62;
    field.next = at;
    return false;
  }
  return true;
}

// What follows a field that did not end at a comma or a line end: blanks, then one comma, or one
// CR with the LF right after it.
void FinishField(std::string_view file, std::size_t& at, FieldEnd end) {
  // After a comma or line end the delimiter is already consumed. In "a,,b" the first read stops at
  // offset 2; going on here would swallow the second comma and lose the empty field.
  if (end == FieldEnd::kOther) {
    while (at < file.size() && file[at] == ' ') ++at;
    if (ModelAtEnd(file, at)) return;
    if (file[at] == ',') {
      ++at;
    } else if (file[at] == '\r') {
      ++at;
      if (at < file.size() && file[at] == '\n') ++at;
    }
  }
}

bool Collect(ModelField& field, char byte) {
  field.text += byte;
  if (field.text.size() <= kLongestLine) return true;
  field.failure = 14;
  return false;
}

}  // namespace

ModelField ModelReadText(std::string_view file, std::size_t offset) {
  ModelField field;
  std::size_t at = offset;
  if (!StartField(file, at, field)) return field;
  FieldEnd end = FieldEnd::kOther;
  if (file[at] == '"') {
    // Commas, CRs and LFs inside quotes are kept as text.
    for (++at; !ModelAtEnd(file, at);) {
      const char byte = file[at++];
      if (byte == '"') break;
      if (byte != '\0' && !Collect(field, byte)) return field;
    }
  } else {
    bool after_lf = false;
    while (!ModelAtEnd(file, at)) {
      const char byte = file[at++];
      if (byte == ',') {
        end = FieldEnd::kComma;
        break;
      }
      if (byte == '\r' && !after_lf) {
        if (at < file.size() && file[at] == '\n') ++at;
        end = FieldEnd::kLineEnd;
        break;
      }
      // A CR that gets this far follows an LF; it is dropped and clears the flag, so a second CR
      // ends the field.
      after_lf = byte == '\n';
      if (byte != '\n' && byte != '\r' && byte != '\0' && !Collect(field, byte)) return field;
    }
    const std::size_t start = field.text.find_first_not_of("\t\n");
    field.text = start == std::string::npos ? "" : std::string(TrimRight(field.text.substr(start)));
  }
  FinishField(file, at, end);
  field.next = at;
  return field;
}

ModelField ModelReadNumberField(std::string_view file, std::size_t offset) {
  ModelField field;
  std::size_t at = offset;
  if (!StartField(file, at, field)) return field;
  FieldEnd end = FieldEnd::kOther;
  // The blank is left for FinishField, which also takes one comma behind it: "12 ,5" gives 12 and
  // continues at offset 4.
  while (!ModelAtEnd(file, at) && file[at] != ' ') {
    const char byte = file[at++];
    if (byte == ',') {
      end = FieldEnd::kComma;
      break;
    }
    // Unlike in ModelReadText, a CR ends the field even right after an LF.
    if (byte == '\r') {
      if (at < file.size() && file[at] == '\n') ++at;
      end = FieldEnd::kLineEnd;
      break;
    }
    if (byte != '\0' && !Collect(field, byte)) return field;
  }
  FinishField(file, at, end);
  field.next = at;
  return field;
}

}  // namespace torvik::fuzzing
