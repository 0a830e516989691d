// SPDX-License-Identifier: MIT
// The checks of the fuzz targets: a broken invariant prints what was seen and aborts, so libFuzzer
// keeps the input as a finding. Also the small helpers every target shares.
#ifndef TORVIK_FUZZ_FUZZ_CHECK_H_
#define TORVIK_FUZZ_FUZZ_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#define FUZZ_CHECK(condition, detail)                                                           \
  do {                                                                                          \
    if (!(condition)) ::torvik::fuzzing::CheckFailed(#condition, __FILE__, __LINE__, (detail)); \
  } while (0)

namespace torvik::fuzzing {

// Prints the broken condition, where it stands and the detail, then aborts.
[[noreturn]] void CheckFailed(const char* condition, const char* file, int line,
                              const std::string& detail);

// Bytes outside printable ASCII as \xNN, for the details of a check.
std::string Visible(std::string_view bytes);

// Takes values from the front of a fuzz input; past its end every value is 0.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  int16_t Int16() { return static_cast<int16_t>(Bits(2)); }
  int32_t Int32() { return static_cast<int32_t>(Bits(4)); }
  // Everything not taken yet.
  std::string Rest() {
    std::string rest(reinterpret_cast<const char*>(data_) + at_, size_ - at_);
    at_ = size_;
    return rest;
  }

 private:
  uint32_t Bits(int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | Byte();
    return value;
  }

  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The message lines the tool prints after the beep, in Shift-JIS.
// エラー（賞金首計算式） スタックオーバーフロー
inline constexpr std::string_view kStackOverflowLine =
    "\x83\x47\x83\x89\x81\x5b\x81\x69\x8f\xdc\x8b\xe0\x8e\xf1\x8c\x76\x8e\x5a\x8e\xae\x81\x6a"
    "\x20\x83\x58\x83\x5e\x83\x62\x83\x4e\x83\x49\x81\x5b\x83\x6f\x81\x5b\x83\x74\x83\x8d\x81\x5b";
// エラー（賞金首計算式） スタックが空です
inline constexpr std::string_view kEmptyStackLine =
    "\x83\x47\x83\x89\x81\x5b\x81\x69\x8f\xdc\x8b\xe0\x8e\xf1\x8c\x76\x8e\x5a\x8e\xae\x81\x6a"
    "\x20\x83\x58\x83\x5e\x83\x62\x83\x4e\x82\xaa\x8b\xf3\x82\xc5\x82\xb7";
// エラー（賞金首計算式） 無効なパラメータです
inline constexpr std::string_view kInvalidNumberLine =
    "\x83\x47\x83\x89\x81\x5b\x81\x69\x8f\xdc\x8b\xe0\x8e\xf1\x8c\x76\x8e\x5a\x8e\xae\x81\x6a"
    "\x20\x96\xb3\x8c\xf8\x82\xc8\x83\x70\x83\x89\x83\x81\x81\x5b\x83\x5e\x82\xc5\x82\xb7";
// エラー（賞金首計算式） 式が完結していません
inline constexpr std::string_view kIncompleteLine =
    "\x83\x47\x83\x89\x81\x5b\x81\x69\x8f\xdc\x8b\xe0\x8e\xf1\x8c\x76\x8e\x5a\x8e\xae\x81\x6a"
    "\x20\x8e\xae\x82\xaa\x8a\xae\x8c\x8b\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1";
// ランキング元データの異常です
inline constexpr std::string_view kListFaultLine =
    "\x83\x89\x83\x93\x83\x4c\x83\x93\x83\x4f\x8c\xb3\x83\x66\x81\x5b\x83\x5e\x82\xcc\x88\xd9"
    "\x8f\xed\x82\xc5\x82\xb7";
// パラメータが多すぎます
inline constexpr std::string_view kTooManyWordsLine =
    "\x83\x70\x83\x89\x83\x81\x81\x5b\x83\x5e\x82\xaa\x91\xbd\x82\xb7\x82\xac\x82\xdc\x82\xb7";

// The transcript of a message printed from column 1 after the beep: the bell, the line, LF.
std::string BeepAndLine(std::string_view line);

}  // namespace torvik::fuzzing

#endif  // TORVIK_FUZZ_FUZZ_CHECK_H_
