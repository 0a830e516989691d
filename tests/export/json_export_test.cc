// SPDX-License-Identifier: MIT
// The JSON export: its exact form, and hostile names read back whole by a JSON parser.
#include "export/json_export.h"

#include <gtest/gtest.h>

#include <string>

#include "export/python3.h"
#include "export/sample_lists.h"
#include "support/temp_dir.h"

namespace torvik {
namespace {

using ::torvik::testing::AddSamplePilot;
using ::torvik::testing::HostileList;

// Builds small ranked lists, turns them into JSON with ListAsJson and checks the result in two
// ways. Plain lists are compared character by character, so a change of spacing, key order or line
// breaks fails. The hostile list goes through Python's json module instead, and the fields it
// prints are compared with those of the list in memory.
TEST(JsonExportTest, WritesOneObjectWithTheListAndItsPilots) {
  ExportedList list;
  list.title = "ＱＶ：ランキング：８／１５現在";
  list.date = "1993-08-15";
  AddSamplePilot(list, 1, "ヴォルムント", "ケリィ", "ゼーボ", 1610);
  // Rank 4 covers the missing value: 4 % 4 is 0, so AddSamplePilot sets e to -1, which must come
  // out as null, while the negative bounty stays a number.
  AddSamplePilot(list, 4, "ＴＯＫＩＯ", "アヤメ", "シラヌイ", -3);
  EXPECT_EQ(ListAsJson(list),
            "{\n"
            "  \"title\": \"ＱＶ：ランキング：８／１５現在\",\n"
            "  \"date\": \"1993-08-15\",\n"
            "  \"pilots\": [\n"
            "    {\"rank\": 1, \"owner\": \"ヴォルムント\", \"pilot\": \"ケリィ\", \"knight\": "
            "\"ゼーボ\", \"F\": 11, \"W\": 1, \"D\": 1, \"e\": 1, \"G\": 995, \"bounty\": 1610},\n"
            "    {\"rank\": 4, \"owner\": \"ＴＯＫＩＯ\", \"pilot\": \"アヤメ\", \"knight\": "
            "\"シラヌイ\", \"F\": 14, \"W\": 4, \"D\": 1, \"e\": null, \"G\": 3995, \"bounty\": -3}\n"
            "  ]\n"
            "}\n");
}

TEST(JsonExportTest, EmptyListHasAnEmptyArray) {
  EXPECT_EQ(ListAsJson(ExportedList()),
            "{\n  \"title\": \"\",\n  \"date\": \"\",\n  \"pilots\": []\n}\n");
}

TEST(JsonExportTest, HostileNamesComeBackWholeThroughPythonsJsonParser) {
  // The skip returns from the test body, so it stands before any work that needs Python.
  TORVIK_SKIP_WITHOUT_PYTHON3();
  const ::torvik::testing::TempDir dir;
  const ExportedList list = HostileList();
  const std::string json = ListAsJson(list);
  // The title and several names hold these characters, so they can only be present as escapes,
  // which the parser below undoes.
  for (char markup : {'<', '>', '&'}) EXPECT_EQ(json.find(markup), std::string::npos) << markup;
  dir.Write("list.json", json);
  // The type test with "is int" also rejects true, false and floats, which a comparison of values
  // could let through. A failed assert gives a nonzero exit status.
  dir.Write("read.py",
            "import json, sys\n"
            "with open(sys.argv[1], encoding='utf-8') as f:\n"
            "    data = json.load(f)\n"
            "assert sorted(data) == ['date', 'pilots', 'title'], sorted(data)\n"
            "print(data['title']); print(data['date'])\n"
            "for p in data['pilots']:\n"
            "    assert all(type(p[k]) is int for k in "
            "['rank', 'F', 'W', 'D', 'G', 'bounty']), p\n"
            "    assert p['e'] is None or type(p['e']) is int and p['e'] >= 0, p\n"
            "    print('\\x1f'.join(str(p[k]) for k in "
            "['rank', 'owner', 'pilot', 'knight', 'F', 'W', 'D', 'e', 'G', 'bounty']))\n");
  const auto result = ::torvik::testing::RunPython(dir.File("read.py"), dir.File("list.json"));
  ASSERT_EQ(result.exit_status, 0) << result.output;
  // Rebuilds the script's output from the list. The separator is the control character 0x1F
  // because the names themselves contain commas, bars and quotes.
  std::string expected = list.title + "\n" + list.date + "\n";
  for (const ExportedPilot& p : list.pilots) {
    // Python prints null as None, so a negative e is expected in that form.
    for (const std::string& field :
         {std::to_string(p.rank), list.names[p.owner], list.names[p.pilot], list.names[p.knight],
          std::to_string(p.F), std::to_string(p.W), std::to_string(p.D),
          p.e < 0 ? "None" : std::to_string(p.e), std::to_string(p.G)}) {
      expected += field + "\x1f";
    }
    // The bounty is last and takes a line end, as join puts separators only between fields.
    expected += std::to_string(p.bounty) + "\n";
  }
  EXPECT_EQ(result.output, expected);
}

}  // namespace
}  // namespace torvik
