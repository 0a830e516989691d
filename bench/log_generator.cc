// SPDX-License-Identifier: MIT
// Writes the benchmark log sets: a roster of pilots, its changes from table to table, and the
// text of each day's log.
#include "log_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace torvik::bench {
namespace {

namespace fs = std::filesystem;

// splitmix64: its sequence is the same on every platform, unlike the standard distributions.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // lo to hi, both included.
  int Between(int lo, int hi) {
    return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1));
  }
  bool Chance(double p) { return static_cast<double>(Next() >> 11) * 0x1.0p-53 < p; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[Next() % items.size()];
  }

 private:
  uint64_t state_;
};

// The katakana of the names, two bytes each:
// アイウエオカキクケコ サシスセソタチツテト ナニノハヒフヘホマミ ムメモユラリルレロワ
// ガギグゲゴザジゼダデ ドバビブベボパピポヴ (ソ and ポ end in the bytes "\" and "|")
constexpr std::string_view kKana =
    "\x83\x41\x83\x43\x83\x45\x83\x47\x83\x49\x83\x4a\x83\x4c\x83\x4e\x83\x50\x83\x52"
    "\x83\x54\x83\x56\x83\x58\x83\x5a\x83\x5c\x83\x5e\x83\x60\x83\x63\x83\x65\x83\x67"
    "\x83\x69\x83\x6a\x83\x6d\x83\x6e\x83\x71\x83\x74\x83\x77\x83\x7a\x83\x7d\x83\x7e"
    "\x83\x80\x83\x81\x83\x82\x83\x86\x83\x89\x83\x8a\x83\x8b\x83\x8c\x83\x8d\x83\x8f"
    "\x83\x4b\x83\x4d\x83\x4f\x83\x51\x83\x53\x83\x55\x83\x57\x83\x5b\x83\x5f\x83\x66"
    "\x83\x68\x83\x6f\x83\x72\x83\x75\x83\x78\x83\x7b\x83\x70\x83\x73\x83\x7c\x83\x94";
// The long vowel mark and N, which only follow a syllable: ーン
constexpr std::string_view kKanaTails = "\x81\x5b\x83\x93";

const std::vector<std::string_view> kKnights = {
    "\x83\x5b\x81\x5b\x83\x7b",                                          // ゼーボ
    "\x83\x56\x83\x89\x83\x6b\x83\x43",                                  // シラヌイ
    "\x83\x41\x83\x43\x83\x5b\x83\x93\x83\x8a\x83\x62\x83\x5e\x81\x5b",  // アイゼンリッター
    "\x83\x56\x83\x85\x83\x67\x83\x8b\x83\x80",                          // シュトルム
    "\x83\x4f\x83\x89\x83\x45\x83\x78",                                  // グラウベ
    "\x83\x4a\x83\x43\x83\x55\x81\x5b",                                  // カイザー
    "\x83\x74\x83\x40\x83\x8b\x83\x50",                                  // ファルケ
    "\x83\x94\x83\x48\x83\x8b\x83\x74",                                  // ヴォルフ
    "\x83\x68\x83\x89\x83\x62\x83\x77",                                  // ドラッヘ
    "\x83\x75\x83\x8a\x83\x62\x83\x63",                                  // ブリッツ
    "\x83\x51\x83\x8b\x83\x76",                                          // ゲルプ
    "\x83\x69\x83\x6e\x83\x67",                                          // ナハト
    "\x83\x8d\x81\x5b\x83\x67",                                          // ロート
    "\x83\x84\x81\x5b\x83\x4e\x83\x67",                                  // ヤークト
    "\x83\x5c\x81\x5b\x83\x68\x83\x7d\x83\x93",                          // ソードマン
    "\x83\x7c\x81\x5b\x83\x89\x81\x5b",                                  // ポーラー
};

const std::vector<std::string_view> kPlaces = {
    "\x96\x6b\x95\x94\x92\x6e\x8b\xe6",  // 北部地区
    "\x93\x8c\x95\x94\x92\x6e\x8b\xe6",  // 東部地区
    "\x90\xbc\x95\x94\x92\x6e\x8b\xe6",  // 西部地区
    "\x93\xec\x95\x94\x92\x6e\x8b\xe6",  // 南部地区
    "\x92\x86\x89\x9b\x95\xbd\x8c\xb4",  // 中央平原
    "\x8e\x52\x8a\x78\x92\x6e\x91\xd1",  // 山岳地帯
    "\x8e\x73\x8a\x58\x92\x6e",          // 市街地
    "\x98\x70\x8a\xdd\x92\x6e\x8b\xe6",  // 湾岸地区
    "\x90\x58\x97\xd1\x92\x6e\x91\xd1",  // 森林地帯
    "\x8d\xbb\x94\x99\x92\x6e\x91\xd1",  // 砂漠地帯
};

// Narration lines; {N} battle number, {M} minutes or percent, {G} an amount, {PLACE}, pilots
// {P1} {P2}, their knights {K1} {K2}, the first pilot's owner {O1}. The first one names nobody.
const std::vector<std::string_view> kNarration = {
    // 　第{N}戦：{PLACE}にて交戦。双方の損害は軽微、戦闘は{M}分で終了。
    "\x81\x40\x91\xe6{N}\x90\xed\x81\x46{PLACE}\x82\xc9\x82\xc4\x8c\xf0\x90\xed\x81\x42\x91\x6f"
    "\x95\xfb\x82\xcc\x91\xb9\x8a\x51\x82\xcd\x8c\x79\x94\xf7\x81\x41\x90\xed\x93\xac\x82\xcd{M}"
    "\x95\xaa\x82\xc5\x8f\x49\x97\xb9\x81\x42",
    // 　第{N}戦：{PLACE}にて{P1}の{K1}と{P2}の{K2}が交戦。{P1}の勝利。
    "\x81\x40\x91\xe6{N}\x90\xed\x81\x46{PLACE}\x82\xc9\x82\xc4{P1}\x82\xcc{K1}\x82\xc6{P2}\x82"
    "\xcc{K2}\x82\xaa\x8c\xf0\x90\xed\x81\x42{P1}\x82\xcc\x8f\x9f\x97\x98\x81\x42",
    // 　第{N}戦：{PLACE}にて{P1}と{P2}が交戦、引き分け。
    "\x81\x40\x91\xe6{N}\x90\xed\x81\x46{PLACE}\x82\xc9\x82\xc4{P1}\x82\xc6{P2}\x82\xaa\x8c\xf0"
    "\x90\xed\x81\x41\x88\xf8\x82\xab\x95\xaa\x82\xaf\x81\x42",
    // 　第{N}戦：{P1}の{K1}が{PLACE}に出撃。目標は{P2}の{K2}。
    "\x81\x40\x91\xe6{N}\x90\xed\x81\x46{P1}\x82\xcc{K1}\x82\xaa{PLACE}\x82\xc9\x8f\x6f\x8c\x82"
    "\x81\x42\x96\xda\x95\x57\x82\xcd{P2}\x82\xcc{K2}\x81\x42",
    // 　{PLACE}で{P1}の{K1}が被弾、損傷率{M}％。
    "\x81\x40{PLACE}\x82\xc5{P1}\x82\xcc{K1}\x82\xaa\x94\xed\x92\x65\x81\x41\x91\xb9\x8f\x9d\x97"
    "\xa6{M}\x81\x93\x81\x42",
    // 　激戦の末、{P2}の{K2}が{P1}に撃破された。
    "\x81\x40\x8c\x83\x90\xed\x82\xcc\x96\x96\x81\x41{P2}\x82\xcc{K2}\x82\xaa{P1}\x82\xc9\x8c\x82"
    "\x94\x6a\x82\xb3\x82\xea\x82\xbd\x81\x42",
    // 　賞金首{P1}に{G}Ｃrの賞金が懸けられた。
    "\x81\x40\x8f\xdc\x8b\xe0\x8e\xf1{P1}\x82\xc9{G}\x82\x62r\x82\xcc\x8f\xdc\x8b\xe0\x82\xaa\x8c"
    "\x9c\x82\xaf\x82\xe7\x82\xea\x82\xbd\x81\x42",
    // 　{O1}の{P1}が{PLACE}の偵察から帰還。
    "\x81\x40{O1}\x82\xcc{P1}\x82\xaa{PLACE}\x82\xcc\x92\xe3\x8e\x40\x82\xa9\x82\xe7\x8b\x41\x8a"
    "\xd2\x81\x42",
    // 　{P1}（{O1}）、{K1}の整備を終えて待機中。
    "\x81\x40{P1}\x81\x69{O1}\x81\x6a\x81\x41{K1}\x82\xcc\x90\xae\x94\xf5\x82\xf0\x8f\x49\x82\xa6"
    "\x82\xc4\x91\xd2\x8b\x40\x92\x86\x81\x42",
};
// 戦況は膠着。 (lengthens a short narration line)
constexpr std::string_view kStalemate = "\x90\xed\x8b\xb5\x82\xcd\xe4\x50\x92\x85\x81\x42";

// ＊＊＊ 戦闘ログ {Y}年{MO}月{D}日 ＊＊＊
constexpr std::string_view kDayTitle =
    "\x81\x96\x81\x96\x81\x96 \x90\xed\x93\xac\x83\x8d\x83\x4f {Y}\x94\x4e{MO}\x8c\x8e{D}\x93\xfa"
    " \x81\x96\x81\x96\x81\x96";
// 本日のランキング
constexpr std::string_view kDayRanking =
    "\x96\x7b\x93\xfa\x82\xcc\x83\x89\x83\x93\x83\x4c\x83\x93\x83\x4f";
// 途中経過のランキング
constexpr std::string_view kInterimRanking =
    "\x93\x72\x92\x86\x8c\x6f\x89\xdf\x82\xcc\x83\x89\x83\x93\x83\x4c\x83\x93\x83\x4f";
// 以上
constexpr std::string_view kDayEnd = "\x88\xc8\x8f\xe3";
// 死 followed by a blank: the rank column of a dead row
constexpr std::string_view kDeadRank = "\x8e\x80 ";

constexpr std::string_view kSeparator76 =
    "+---+--------------+----------------+----------------+----------+-----+----+";
// |順 |   オーナー   |   パイロット   | アーマーナイト |  戦  績  | Ｃr |賞金|
constexpr std::string_view kHeader76 =
    "|\x8f\x87 |   \x83\x49\x81\x5b\x83\x69\x81\x5b   |   \x83\x70\x83\x43\x83\x8d\x83\x62\x83"
    "\x67   | \x83\x41\x81\x5b\x83\x7d\x81\x5b\x83\x69\x83\x43\x83\x67 |  \x90\xed  \x90\xd1  |"
    " \x82\x62r |\x8f\xdc\x8b\xe0|";
constexpr std::string_view kSeparator79 =
    "+---+----------------+------------------+------------------+-------+-----+----+";
// |順 |    オーナー    |    パイロット    |  アーマーナイト  |F -W -D| Ｃr |賞金|
constexpr std::string_view kHeader79 =
    "|\x8f\x87 |    \x83\x49\x81\x5b\x83\x69\x81\x5b    |    \x83\x70\x83\x43\x83\x8d\x83\x62"
    "\x83\x67    |  \x83\x41\x81\x5b\x83\x7d\x81\x5b\x83\x69\x83\x43\x83\x67  |F -W -D| \x82\x62r"
    " |\x8f\xdc\x8b\xe0|";

constexpr int kInitialPilots = 600;
constexpr int kOwners = 150;
constexpr int kPlannedDeaths = 150;  // spread over the set; every death brings in a recruit
constexpr int kMaxDeaths = 300;      // so at most 900 pilots are ever named
constexpr int kMaxF = 98;
constexpr int32_t kMaxG = 99999;
constexpr int64_t kDayBytes = 256 * 1024;
constexpr int kDaysUpTo1999 = 2556;  // 1 January 1993 to 31 December 1999

// How a kind of set fills its days.
struct KindProfile {
  int tables_min, tables_max;  // ranking tables per day
  int rows_min, rows_max;      // rows per table
  double changes_per_day;      // realistic: share of the pilots with a newer record each day
  double share79;              // share of the tables in the 79-byte layout
};

constexpr KindProfile kRealisticProfile = {4, 8, 30, 120, 0.08, 0.3};
constexpr KindProfile kStressProfile = {10, 16, 100, 300, 0.0, 0.3};

std::string Padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// The last `width` bytes of eight spaces and the number with its sign position.
std::string RightAligned(int64_t n, std::size_t width) {
  std::string text = std::string(8, ' ') + (n < 0 ? "-" : " ") + std::to_string(n < 0 ? -n : n);
  return text.substr(text.size() - width);
}

void ReplaceAll(std::string& text, std::string_view key, std::string_view value) {
  for (std::size_t at = text.find(key); at != std::string::npos;
       at = text.find(key, at + value.size())) {
    text.replace(at, key.size(), value);
  }
}

// The default formula, evaluated in its own order of operations.
int DefaultBounty(const PilotState& s) {
  const double points = (s.F + s.W) * 10.0 + s.D * 50.0;
  const double share = s.W / (std::max(s.F - 1, 0) + 1.0);
  const int32_t cr = std::max(s.G - 2000, 0) / 10;
  return static_cast<int>(std::nearbyint(points * share + cr));
}

std::string KatakanaName(Random& random, int max_chars) {
  const int chars = random.Between(2, max_chars);
  std::string name;
  bool tail_allowed = false;
  for (int i = 0; i < chars; ++i) {
    if (tail_allowed && random.Chance(0.15)) {
      name += kKanaTails.substr(2 * random.Between(0, 1), 2);
      tail_allowed = false;
    } else {
      name += kKana.substr(2 * random.Between(0, kKana.size() / 2 - 1), 2);
      tail_allowed = true;
    }
  }
  return name;
}

struct Date {
  int year = 1993, month = 1, day = 1;

  void Next() {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0;  // right for 1990-1999
    const int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    if (++day > last) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
  std::string LogName() const {
    char name[32];
    std::snprintf(name, sizeof name, "%02d%02d%02d.LOG", year % 100, month, day);
    return name;
  }
};

// The first line of the day's log.
std::string DayTitle(const Date& date) {
  std::string title(kDayTitle);
  ReplaceAll(title, "{Y}", std::to_string(date.year));
  ReplaceAll(title, "{MO}", std::to_string(date.month));
  ReplaceAll(title, "{D}", std::to_string(date.day));
  return title;
}

struct Pilot {
  PilotState state;
  bool changed = false;  // its record is newer than the last row shown of it
  bool dying = false;    // shown as a dead row in the next table, then gone
  int shown_in = -1;     // the last table it was chosen for
  bool shown = false;
  PilotState last_shown;  // the record of the last row that showed it
};

// The roster and the text of the days, one day at a time.
class LogSetBuilder {
 public:
  LogSetBuilder(const LogSetOptions& options, int planned_days, int64_t day_bytes);

  // The whole text of the day's log.
  std::string Day(const Date& date);
  LogSetSummary& summary() { return summary_; }
  int pilots_named() const { return static_cast<int>(pilots_.size()); }
  std::vector<PilotState> Listed() const;

 private:
  void Line(std::string_view text);
  void Narration(int64_t bytes);
  std::string NarrationLine();
  void Table(int tables);
  void Rows(const std::vector<int>& chosen, RowWidth width);
  void RetireDead(const std::vector<int>& chosen);
  void ApplyRealisticChanges(int tables);
  void MaybeDie(int tables);
  std::vector<int> ChooseRows();
  void Recruit();
  PilotState NewPilot(bool veteran);

  const LogSetOptions options_;
  const KindProfile& profile_;
  const int64_t day_bytes_;
  const double deaths_per_day_;
  Random random_;
  std::vector<std::string> owners_;
  std::vector<std::string> names_;  // every pilot name, in the order they are taken
  std::vector<Pilot> pilots_;
  std::vector<int> live_;  // indices into pilots_
  int deaths_ = 0;
  int tables_written_ = 0;
  int battle_ = 0;
  std::string text_;
  LogSetSummary summary_;
};

LogSetBuilder::LogSetBuilder(const LogSetOptions& options, int planned_days, int64_t day_bytes)
    : options_(options),
      profile_(options.kind == LogKind::kStress ? kStressProfile : kRealisticProfile),
      day_bytes_(day_bytes),
      deaths_per_day_(std::min(0.5, static_cast<double>(kPlannedDeaths) / planned_days)),
      random_(options.seed),
      owners_(KatakanaNames(kOwners, 7, options.seed ^ 0x6f776e657273ull)),
      names_(KatakanaNames(kInitialPilots + kMaxDeaths, 8, options.seed ^ 0x70696c6f7473ull)) {
  for (int i = 0; i < kInitialPilots; ++i) {
    PilotState veteran = NewPilot(true);  // takes the name of the next pilot
    pilots_.emplace_back().state = std::move(veteran);
    live_.push_back(i);
  }
}

PilotState LogSetBuilder::NewPilot(bool veteran) {
  PilotState s;
  s.owner = random_.Pick(owners_);
  s.pilot = names_[pilots_.size()];
  s.knight = std::string(kKnights[random_.Next() % kKnights.size()]);
  if (veteran) {
    s.F = random_.Between(0, 30);
    s.W = random_.Between(0, s.F);
    s.D = random_.Between(0, 12);
    s.e = random_.Chance(0.3) ? -1 : random_.Between(0, 9);
    s.G = random_.Between(0, 20000);
  }
  return s;
}

void LogSetBuilder::Line(std::string_view text) {
  text_ += text;
  text_ += "\r\n";
  ++summary_.lines;
}

std::string LogSetBuilder::Day(const Date& date) {
  text_.clear();
  Line(DayTitle(date));
  Line("");
  battle_ = 0;
  const int tables = random_.Between(profile_.tables_min, profile_.tables_max);
  const int64_t table_bytes =
      static_cast<int64_t>(tables) * (profile_.rows_min + profile_.rows_max) / 2 * 80;
  const int64_t block = std::max<int64_t>(400, (day_bytes_ - table_bytes) / (tables + 1));
  for (int t = 0; t < tables; ++t) {
    Narration(block);
    Line("");
    Line(t + 1 == tables ? kDayRanking : kInterimRanking);
    Table(tables);
    Line("");
  }
  Narration(block);
  Line("");
  Line(kDayEnd);
  return text_;
}

void LogSetBuilder::Narration(int64_t bytes) {
  for (const std::size_t end = text_.size() + bytes; text_.size() < end;) Line(NarrationLine());
}

// A narration line of 40 to 120 bytes.
std::string LogSetBuilder::NarrationLine() {
  const Pilot& first = pilots_[random_.Pick(live_)];
  const Pilot& second = pilots_[random_.Pick(live_)];
  std::string line(kNarration[random_.Next() % kNarration.size()]);
  ReplaceAll(line, "{P1}", first.state.pilot);
  ReplaceAll(line, "{K1}", first.state.knight);
  ReplaceAll(line, "{O1}", first.state.owner);
  ReplaceAll(line, "{P2}", second.state.pilot);
  ReplaceAll(line, "{K2}", second.state.knight);
  if (line.size() > 100) line = kNarration[0];  // leaves room for the numbers and the place
  ReplaceAll(line, "{N}", std::to_string(++battle_));
  ReplaceAll(line, "{M}", std::to_string(random_.Between(10, 59)));
  ReplaceAll(line, "{G}", std::to_string(random_.Between(1, 99) * 100));
  ReplaceAll(line, "{PLACE}", kPlaces[random_.Next() % kPlaces.size()]);
  while (line.size() < 40) line += kStalemate;
  return line;
}

// A realistic fight: F, W, D and G grow a little; without a fight only G grows.
void Fight(Random& random, Pilot& p) {
  PilotState& s = p.state;
  const int F = s.F;
  const int32_t G = s.G;
  if (random.Chance(0.5) && s.F < kMaxF) {
    ++s.F;
    if (random.Chance(0.55)) ++s.W;
    if (random.Chance(0.1) && s.D < 15) ++s.D;
    s.G = std::min(kMaxG, s.G + random.Between(50, 400));
  } else {
    s.G = std::min(kMaxG, s.G + random.Between(10, 200));
  }
  if (random.Chance(0.05)) s.e = random.Between(-1, 9);
  p.changed = p.changed || s.F != F || s.G != G;
}

// A stress change: G always moves (back down near its limit), F now and then.
void StressChange(Random& random, Pilot& p) {
  PilotState& s = p.state;
  if (random.Chance(0.1) && s.F < kMaxF) {
    ++s.F;
    if (random.Chance(0.5)) ++s.W;
  }
  const int step = random.Between(1, 40);
  s.G = s.G + step <= kMaxG ? s.G + step : s.G - step;
  p.changed = true;
}

void LogSetBuilder::ApplyRealisticChanges(int tables) {
  const double chance = profile_.changes_per_day / tables;
  for (int i : live_) {
    if (random_.Chance(chance)) Fight(random_, pilots_[i]);
  }
}

void LogSetBuilder::MaybeDie(int tables) {
  if (deaths_ >= kMaxDeaths || !random_.Chance(deaths_per_day_ / tables)) return;
  Pilot& p = pilots_[random_.Pick(live_)];
  if (p.dying) return;
  p.dying = true;
  if (p.state.F < kMaxF) ++p.state.F;
  ++deaths_;
}

// The dying pilots, those with a newer record, then others at random, in ranking order.
std::vector<int> LogSetBuilder::ChooseRows() {
  const std::size_t rows = std::min<std::size_t>(
      random_.Between(profile_.rows_min, profile_.rows_max), live_.size() / 2);
  std::vector<int> chosen;
  auto take = [&](int i) {
    if (pilots_[i].shown_in == tables_written_ || chosen.size() >= rows) return;
    pilots_[i].shown_in = tables_written_;
    chosen.push_back(i);
  };
  for (int i : live_) {
    if (pilots_[i].dying) take(i);
  }
  for (int i : live_) {
    if (pilots_[i].changed) take(i);
  }
  while (chosen.size() < rows) take(random_.Pick(live_));
  std::stable_sort(chosen.begin(), chosen.end(), [&](int a, int b) {
    return DefaultBounty(pilots_[a].state) > DefaultBounty(pilots_[b].state);
  });
  return chosen;
}

// Before the table: the changes since the last one, perhaps a death; then the table itself.
void LogSetBuilder::Table(int tables) {
  if (options_.kind == LogKind::kRealistic) ApplyRealisticChanges(tables);
  MaybeDie(tables);
  const std::vector<int> chosen = ChooseRows();
  if (options_.kind == LogKind::kStress) {
    for (int i : chosen) {
      if (!pilots_[i].dying) StressChange(random_, pilots_[i]);
    }
  }
  const bool wide = random_.Chance(profile_.share79);
  const std::string_view separator = wide ? kSeparator79 : kSeparator76;
  Line(separator);
  Line(wide ? kHeader79 : kHeader76);
  Line(separator);
  Rows(chosen, wide ? RowWidth::k79 : RowWidth::k76);
  Line(separator);
  ++tables_written_;
  RetireDead(chosen);
}

void LogSetBuilder::Rows(const std::vector<int>& chosen, RowWidth width) {
  int rank = 0;
  for (int i : chosen) {
    Pilot& p = pilots_[i];
    ++rank;
    Line(FormatLogRow(p.state, width, p.dying ? std::string(kDeadRank) : RankColumn(rank)));
    ++(width == RowWidth::k79 ? summary_.rows79 : summary_.rows76);
    if (p.dying) ++summary_.dead_rows;
    p.changed = false;
    p.shown = true;
    p.last_shown = p.state;
  }
}

// The pilots of dead rows leave the roster; a recruit takes each one's place.
void LogSetBuilder::RetireDead(const std::vector<int>& chosen) {
  for (int i : chosen) {
    if (pilots_[i].dying) {
      live_.erase(std::find(live_.begin(), live_.end(), i));
      Recruit();
    }
  }
}

std::vector<PilotState> LogSetBuilder::Listed() const {
  std::vector<PilotState> listed;
  for (int i : live_) {
    if (pilots_[i].shown) listed.push_back(pilots_[i].last_shown);
  }
  return listed;
}

void LogSetBuilder::Recruit() {
  live_.push_back(static_cast<int>(pilots_.size()));
  Pilot recruit;
  recruit.state = NewPilot(false);
  recruit.changed = true;
  pilots_.push_back(recruit);
}

constexpr int kDecadeDays = 3652;         // 1 January 1990 to 31 December 1999
constexpr int64_t kDecadeMinDayBytes = 4096;
constexpr int kDecadeMinPilots = 20;
constexpr int kDecadeMaxPilots = 900;
constexpr int kDecadeOwners = 1000;  // the owners of the season

// A decade of daily logs: each day a little narration and one table that shows every pilot of a
// fixed roster with a newer record (G moves every day, F and W now and then), so that every row
// replaces its entry. With changing owners every pilot also has another owner every day, drawn
// from the season's own names, so the names a history meets stay few however long it runs.
class DecadeBuilder {
 public:
  DecadeBuilder(const LogSetOptions& options, int64_t day_bytes);

  // The whole text of the day's log.
  std::string Day(const Date& date);
  LogSetSummary& summary() { return summary_; }
  int pilots() const { return static_cast<int>(roster_.size()); }
  // Every pilot with its record of the last day.
  const std::vector<PilotState>& Listed() const { return roster_; }

 private:
  void Line(std::string_view text);
  void Change(PilotState& s);

  const bool owners_change_;
  Random random_;
  std::vector<std::string> owner_names_;  // what an owner is drawn from
  std::vector<PilotState> roster_;
  int64_t narration_bytes_ = 0;
  std::string text_;
  LogSetSummary summary_;
};

DecadeBuilder::DecadeBuilder(const LogSetOptions& options, int64_t day_bytes)
    : owners_change_(options.kind == LogKind::kDecadeOwners), random_(options.seed) {
  const int pilots = static_cast<int>(
      std::clamp<int64_t>(day_bytes * 9 / 10 / 80, kDecadeMinPilots, kDecadeMaxPilots));
  narration_bytes_ = std::max<int64_t>(0, day_bytes - static_cast<int64_t>(pilots) * 80 - 400);
  const auto owners = KatakanaNames(kDecadeOwners, 7, options.seed ^ 0x6f776e657273ull);
  const auto names = KatakanaNames(pilots, 8, options.seed ^ 0x70696c6f7473ull);
  // The season's own names that fit an owner's 14 columns.
  owner_names_ = owners;
  for (const std::string& name : names) {
    if (name.size() <= 14) owner_names_.push_back(name);
  }
  for (const std::string& name : names) {
    PilotState s;
    s.owner = random_.Pick(owners);
    s.pilot = name;
    s.knight = std::string(kKnights[random_.Next() % kKnights.size()]);
    s.F = random_.Between(0, 30);
    s.W = random_.Between(0, s.F);
    s.D = random_.Between(0, 12);
    s.e = random_.Chance(0.3) ? -1 : random_.Between(0, 9);
    s.G = random_.Between(0, 20000);
    roster_.push_back(std::move(s));
  }
}

void DecadeBuilder::Line(std::string_view text) {
  text_ += text;
  text_ += "\r\n";
  ++summary_.lines;
}

void DecadeBuilder::Change(PilotState& s) {
  if (random_.Chance(0.02) && s.F < kMaxF) {
    ++s.F;
    if (random_.Chance(0.5)) ++s.W;
  }
  const int step = random_.Between(1, 40);
  s.G = s.G + step <= kMaxG ? s.G + step : s.G - step;
  if (owners_change_) {
    std::string owner = s.owner;
    while (owner == s.owner) owner = random_.Pick(owner_names_);
    s.owner = std::move(owner);
  }
}

std::string DecadeBuilder::Day(const Date& date) {
  text_.clear();
  Line(DayTitle(date));
  Line("");
  int battle = 0;
  for (const std::size_t end = text_.size() + narration_bytes_; text_.size() < end;) {
    std::string line(kNarration[0]);  // names nobody
    ReplaceAll(line, "{N}", std::to_string(++battle));
    ReplaceAll(line, "{M}", std::to_string(random_.Between(10, 59)));
    ReplaceAll(line, "{PLACE}", kPlaces[random_.Next() % kPlaces.size()]);
    Line(line);
  }
  Line("");
  Line(kDayRanking);
  for (PilotState& s : roster_) Change(s);
  std::vector<const PilotState*> ranked;
  for (const PilotState& s : roster_) ranked.push_back(&s);
  std::stable_sort(ranked.begin(), ranked.end(), [](const PilotState* a, const PilotState* b) {
    return DefaultBounty(*a) > DefaultBounty(*b);
  });
  const bool wide = random_.Chance(0.3);
  const std::string_view separator = wide ? kSeparator79 : kSeparator76;
  Line(separator);
  Line(wide ? kHeader79 : kHeader76);
  Line(separator);
  int rank = 0;
  for (const PilotState* s : ranked) {
    Line(FormatLogRow(*s, wide ? RowWidth::k79 : RowWidth::k76, RankColumn(++rank)));
    ++(wide ? summary_.rows79 : summary_.rows76);
  }
  Line(separator);
  Line("");
  Line(kDayEnd);
  return text_;
}

bool HoldsLogs(const fs::path& directory) {
  if (!fs::exists(directory)) return false;
  for (const auto& entry : fs::directory_iterator(directory)) {
    std::string extension = entry.path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (extension == ".LOG") return true;
  }
  return false;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Writes the builder's log of each day from `date` on, one a day while `more(day, summary)` holds
// (day counted from 0), and counts them in the builder's summary.
template <class Builder, class More>
void WriteDays(Builder& builder, const fs::path& directory, Date date, More more) {
  LogSetSummary& summary = builder.summary();
  for (int day = 0; more(day, summary); ++day, date.Next()) {
    const std::string text = builder.Day(date);
    WriteFile(directory / date.LogName(), text);
    if (summary.files++ == 0) summary.first_name = date.LogName();
    summary.last_name = date.LogName();
    summary.bytes += static_cast<int64_t>(text.size());
  }
}

}  // namespace

std::optional<LogKind> ParseLogKind(std::string_view word) {
  if (word == "realistic") return LogKind::kRealistic;
  if (word == "stress") return LogKind::kStress;
  if (word == "decade-numbers") return LogKind::kDecadeNumbers;
  if (word == "decade-owners") return LogKind::kDecadeOwners;
  return std::nullopt;
}

std::string RankColumn(int rank) {
  if (rank < 1 || rank > 9) return RightAligned(rank, 3);
  return std::string(" \x82") + static_cast<char>(0x4F + rank);  // １ is 0x82 0x50
}

std::string FormatLogRow(const PilotState& s, RowWidth width, std::string_view rank) {
  std::string row = "|" + std::string(rank) + "|";
  if (width == RowWidth::k76) {
    row += Padded(s.owner, 14) + "|" + Padded(s.pilot, 16) + "|" + Padded(s.knight, 16) + "|";
    row += RightAligned(s.F, 3) + RightAligned(s.W, 3) + RightAligned(s.D, 2);
    row += s.e < 0 ? std::string("--") : RightAligned(s.e, 2);
  } else {
    const char d = static_cast<char>(s.D < 10 ? '0' + s.D : 'A' + s.D - 10);
    row += Padded(s.owner, 16) + "|" + Padded(s.pilot, 18) + "|" + Padded(s.knight, 18) + "|";
    row += RightAligned(s.F, 2) + "-" + RightAligned(s.W, 2) + "-" + d;
  }
  row += "|" + RightAligned(s.G, 5) + "|" + RightAligned(DefaultBounty(s), 4) + "|";
  return row;
}

std::vector<std::string> KatakanaNames(int count, int max_chars, uint64_t seed) {
  Random random(seed);
  std::unordered_set<std::string> seen;
  std::vector<std::string> names;
  while (static_cast<int>(names.size()) < count) {
    std::string name = KatakanaName(random, max_chars);
    if (seen.insert(name).second) names.push_back(std::move(name));
  }
  return names;
}

LogSetSummary WriteLogSet(const fs::path& directory, const LogSetOptions& options) {
  if (HoldsLogs(directory)) {
    throw std::runtime_error(directory.string() + " already holds logs");
  }
  fs::create_directories(directory);
  if (options.kind == LogKind::kDecadeNumbers || options.kind == LogKind::kDecadeOwners) {
    DecadeBuilder builder(options, std::max(kDecadeMinDayBytes, options.total_bytes / kDecadeDays));
    WriteDays(builder, directory, Date{1990, 1, 1},
              [](int day, const LogSetSummary&) { return day < kDecadeDays; });
    builder.summary().pilots = builder.pilots();
    builder.summary().listed = builder.Listed();
    return builder.summary();
  }
  const int64_t day_bytes = std::max(kDayBytes, options.total_bytes / kDaysUpTo1999 + 1);
  const int planned_days =
      static_cast<int>(std::clamp<int64_t>(options.total_bytes / day_bytes, 1, kDaysUpTo1999));
  LogSetBuilder builder(options, planned_days, day_bytes);
  WriteDays(builder, directory, Date{}, [&](int day, const LogSetSummary& summary) {
    return day < kDaysUpTo1999 && (day == 0 || summary.bytes < options.total_bytes);
  });
  builder.summary().pilots = builder.pilots_named();
  builder.summary().listed = builder.Listed();
  return builder.summary();
}

}  // namespace torvik::bench
