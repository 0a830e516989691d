// SPDX-License-Identifier: MIT
// torvik_make_logs: writes a large set of battle logs for the benchmarks.
//
//   torvik_make_logs DIRECTORY MEGABYTES SEED realistic|stress|decade-numbers|decade-owners
//
// MEGABYTES (MiB, fractions allowed) is the size the set reaches with its last day; the same
// arguments always give the same bytes. The directory is created when missing and must hold no
// log yet. Beside the logs goes EXPECTED: the pilots that the ranking list holds after an update
// run over the whole set without a list, one line each: the name (Shift-JIS), a tab, F, a tab, G.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "log_generator.h"

namespace {

constexpr const char* kUsage =
    "usage: torvik_make_logs DIRECTORY MEGABYTES SEED realistic|stress|decade-numbers|decade-owners\n";

void WriteExpected(const std::filesystem::path& path, const torvik::bench::LogSetSummary& s) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const auto& p : s.listed) out << p.pilot << '\t' << p.F << '\t' << p.G << '\n';
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

bool ParseNumber(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0' && value > 0;
}

bool ParseSeed(const char* text, uint64_t& seed) {
  char* end = nullptr;
  seed = std::strtoull(text, &end, 10);
  return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  using namespace torvik::bench;
  double megabytes = 0;
  uint64_t seed = 0;
  const auto kind = argc == 5 ? ParseLogKind(argv[4]) : std::nullopt;
  if (argc != 5 || !ParseNumber(argv[2], megabytes) || !ParseSeed(argv[3], seed) || !kind) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    const LogSetOptions options{*kind, static_cast<int64_t>(megabytes * 1024 * 1024), seed};
    const LogSetSummary s = WriteLogSet(argv[1], options);
    WriteExpected(std::filesystem::path(argv[1]) / "EXPECTED", s);
    std::printf(
        "%s: %d logs %s-%s, %lld bytes, %lld lines, %lld rows of 76 bytes, %lld rows of 79 "
        "bytes, %lld dead rows, %d pilots\n",
        argv[4], s.files, s.first_name.c_str(), s.last_name.c_str(),
        static_cast<long long>(s.bytes), static_cast<long long>(s.lines),
        static_cast<long long>(s.rows76), static_cast<long long>(s.rows79),
        static_cast<long long>(s.dead_rows), s.pilots);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "torvik_make_logs: %s\n", e.what());
    return 1;
  }
  return 0;
}
