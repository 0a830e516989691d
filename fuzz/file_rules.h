// SPDX-License-Identifier: MIT
// The rules of reading a text file by lines and by fields, written out plainly byte by byte, as
// the fuzz targets' model to hold the buffered reader and the list reader against. Offsets count
// from 0; a failure is 62 (nothing left) or 14 (over 32767 bytes).
#ifndef TORVIK_FUZZ_FILE_RULES_H_
#define TORVIK_FUZZ_FILE_RULES_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace torvik::fuzzing {

struct ModelLine {
  int failure = 0;       // 0, or 62 (nothing left) or 14 (over 32767 bytes)
  std::string text;      // the line without its line end, NULs dropped
  std::size_t next = 0;  // the offset of the first byte after the line and its line end
};

// True when no byte is left at `offset`: the physical end or the end mark 0x1A.
bool ModelAtEnd(std::string_view file, std::size_t offset);

// The line that starts at byte `offset` (from 0) of the file: up to a CR (consumed, and an LF
// right after it); an LF goes into the line, and so does a CR directly after an LF (a NUL in
// between breaks the pair); NULs are dropped; 0x1A ends the file.
ModelLine ModelReadLine(std::string_view file, std::size_t offset);

// Every line of the file, in order, as ReadLine would give them until AtEnd; `failure` is set
// when a line is over the limit (the lines before it are given).
struct ModelLines {
  std::vector<std::string> lines;
  int failure = 0;
};
ModelLines ModelReadAllLines(std::string_view file);

struct ModelField {
  int failure = 0;
  std::string text;      // the field's value (ReadText) or the text of its number
  std::size_t next = 0;  // the offset of the first byte the next read starts at
};

// ReadText at `offset`: blanks skipped; a field in double quotes runs to the closing quote (or the
// end of the file); any other runs to a comma or a CR, its LFs (and a CR directly after an LF)
// dropped, then its leading tabs and LFs and its trailing blanks removed. NULs are dropped.
ModelField ModelReadText(std::string_view file, std::size_t offset);

// The field of ReadInteger or ReadLong at `offset`: blanks skipped, then the bytes up to a comma,
// a blank or a CR (an LF stays in it, NULs are dropped). The number is for the caller to read.
ModelField ModelReadNumberField(std::string_view file, std::size_t offset);

}  // namespace torvik::fuzzing

#endif  // TORVIK_FUZZ_FILE_RULES_H_
