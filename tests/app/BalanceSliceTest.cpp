// How a study is cut into slices, and the rows that carry each match from a slice to the report.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/balance/MatchRows.h"
#include "app/balance/PlaceTally.h"
#include "app/balance/StudyPlan.h"

namespace {

// Builds a study from its inclusive level range and its runs per level. The defaults, slice 1 of
// 1, stand for the whole study undivided. maxSeconds is left at whatever Study itself starts with.
Study Make(int first, int last, int runs, int k = 1, int n = 1) {
  Study s;
  s.firstLevel = first;
  s.lastLevel = last;
  s.runs = runs;
  s.shardIndex = k;
  s.shardCount = n;
  return s;
}

// Every match of the study is in exactly one slice, whatever the number of slices (also more
// slices than matches), and each slice holds every level's share.
TEST(BalanceSlice, SlicesPartitionTheStudy) {
  // Uneven and oversized cuts are the interesting ones. Levels 1-8 with 50 runs give 400 matches,
  // which 7 slices cannot share equally: one slice gets 58 and six get 57. Levels 2-3 with one run
  // give 2 matches for 9 slices, so seven slices are empty and must still be valid.
  struct Case {
    int first, last, runs, slices;
  } cases[] = {{1, 1, 1, 1}, {1, 8, 50, 7}, {3, 5, 2, 6}, {2, 3, 1, 9}, {1, 2, 10, 1}};
  for (const Case& c : cases) {
    std::set<std::pair<int, uint64_t>> seen;
    size_t total = 0;
    for (int k = 1; k <= c.slices; ++k) {
      const Study slice = Make(c.first, c.last, c.runs, k, c.slices);
      // The count and the list have to agree for every k, including an empty slice, where both are
      // 0.
      EXPECT_EQ(int64_t(SliceMatches(slice).size()), slice.sliceCount()) << k << "/" << c.slices;
      for (const MatchKey& m : SliceMatches(slice)) {
        ++total;
        seen.insert({m.level, m.seed});
        EXPECT_GE(m.level, c.first);
        EXPECT_LE(m.level, c.last);
      }
    }
    const size_t expected = size_t(c.last - c.first + 1) * size_t(c.runs);
    // The total counts a repeated match twice while the set counts it once, so both must equal the
    // expected number. A match dealt twice in place of a lost one would pass the first check and
    // fail the second.
    EXPECT_EQ(total, expected) << c.slices << " slices";
    EXPECT_EQ(seen.size(), expected);
    for (int level = c.first; level <= c.last; ++level) {
      for (int run = 1; run <= c.runs; ++run) {
        // Equal sizes do not yet prove these are the right matches, so each level and run is
        // looked up by its own seed. Runs count from 1.
        EXPECT_EQ(seen.count({level, StudySeed(level, run)}), 1u) << level << "/" << run;
      }
    }
  }
  // Dealt like cards: slice 2 of 3 of levels 1-2 with 3 runs holds the 2nd and 5th match.
  const std::vector<MatchKey> slice = SliceMatches(Make(1, 2, 3, 2, 3));
  // The deal goes through level 1 runs 1-3, then level 2 runs 1-3. Positions 2 and 5 are therefore
  // level 1 run 2 and level 2 run 2. The size is asserted first because the next lines index into
  // the vector.
  ASSERT_EQ(slice.size(), 2u);
  EXPECT_EQ(slice[0].seed, 1000002u);
  EXPECT_EQ(slice[1].seed, 2000002u);
}

// A seed is the level times 1000000 plus the run. Runs must stay below 1000000, or a run would
// spill into the next level's seeds.
TEST(BalanceSlice, SeedsSayTheirLevelAndRun) {
  EXPECT_EQ(StudySeed(1, 1), 1000001u);
  EXPECT_EQ(StudySeed(3, 7), 3000007u);
  // The largest run still leaves the level's digits untouched, and the result needs more than 32
  // bits.
  EXPECT_EQ(StudySeed(1000000, 999999), 1000000999999u);
}

TEST(BalanceSlice, StudyFileReadsBackAndRefusesWhatIsNotOne) {
  Study s = Make(4, 9, 120, 3, 8);
  s.maxSeconds = 45;
  Study back;
  std::string error;
  ASSERT_TRUE(ParseStudyJson(StudyJson(s), "study.json", back, error)) << error;
  EXPECT_TRUE(back.SameMatchesAs(s));
  // The slice is checked field by field, so this test does not depend on SameMatchesAs() comparing
  // it.
  EXPECT_EQ(back.shardIndex, 3);
  EXPECT_EQ(back.shardCount, 8);
  // The first three reasons pin the message with the file name passed in; the others pin just the
  // field at fault. Among the refused values are a reversed level range, a fractional run count, a
  // number written as a string and slice 3 of 2.
  struct Case {
    const char* text;
    const char* reason;
  } cases[] = {
      {"", "study.json: not valid JSON"},
      {"[1]", "study.json: expected an object, found a list"},
      {R"({"levels":[1,2],"runs":1,"maxSeconds":90,"shard":[1,1],"run":1})",
       "study.json: field \"run\": unknown field; did you mean \"runs\"?"},
      {R"({"runs":1,"maxSeconds":90,"shard":[1,1]})", "levels"},
      {R"({"levels":[3,2],"runs":1,"maxSeconds":90,"shard":[1,1]})", "levels"},
      {R"({"levels":[1,2],"runs":0,"maxSeconds":90,"shard":[1,1]})", "runs"},
      {R"({"levels":[1,2],"runs":1.5,"maxSeconds":90,"shard":[1,1]})", "runs"},
      {R"({"levels":[1,2],"runs":1,"maxSeconds":"90","shard":[1,1]})", "maxSeconds"},
      {R"({"levels":[1,2],"runs":1,"maxSeconds":90,"shard":[3,2]})", "shard"},
      {R"({"levels":[1,2],"runs":1,"maxSeconds":90,"shard":[1]})", "shard"},
  };
  for (const Case& c : cases) {
    // Cleared so that a message left by the previous case cannot satisfy this one.
    error.clear();
    EXPECT_FALSE(ParseStudyJson(c.text, "study.json", back, error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
  }
}

// The rows read back as written (an undecided match without win and length), so a report made
// from rows is the same wherever they were played; anything else is refused by its line.
TEST(BalanceSlice, MatchRowsReadBackAndRefuseDamage) {
  MatchStats won;
  won.level = 3;
  won.seed = 3000001;
  won.templateNumber = 3;
  won.decided = true;
  won.win = true;
  won.length = 25.456;  // written to the hundredth
  won.throws = 9;
  won.catches = 4;
  won.falls = 2;
  won.handOvers = 11;
  won.dogTopSpeed = 6.999;
  // The copy keeps the length 25.456, so the blank length in its row comes from decided being
  // false and not from a zero value.
  MatchStats open = won;
  open.seed = 3000002;
  open.decided = false;
  open.win = false;
  // Template 0 is written as an empty field and reads back as 0.
  open.templateNumber = 0;
  open.exitCode = 1;
  const std::string csv = match_rows::Csv({won, open});
  EXPECT_EQ(csv,
            "level,seed,template,decided,win,length_s,throws,catches,falls,hand_overs,"
            "dog_top_speed,exit\n"
            "3,3000001,3,1,1,25.46,9,4,2,11,7.00,0\n"
            "3,3000002,,0,,,9,4,2,11,7.00,1\n");
  std::vector<MatchStats> rows;
  std::string error;
  ASSERT_TRUE(match_rows::Parse(csv, rows, error)) << error;
  ASSERT_EQ(rows.size(), 2u);
  // The hundredth is all that survives the first writing. Writing the parsed rows again gives the
  // same text, which the last check of this group relies on.
  EXPECT_DOUBLE_EQ(rows[0].length, 25.46);
  EXPECT_EQ(rows[0].templateNumber, 3);
  EXPECT_FALSE(rows[1].decided);
  EXPECT_EQ(rows[1].templateNumber, 0);
  EXPECT_EQ(rows[1].exitCode, 1);
  EXPECT_EQ(match_rows::Csv(rows), csv);

  const std::string header = csv.substr(0, csv.find('\n') + 1);
  struct Case {
    std::string text;
    const char* reason;
  } cases[] = {
      {"", "line 1"},
      {"level,seed\n", "line 1"},
      {header + "3,3000001,3,1,1,25.46,9,4,2,11,7.00,0", "line 2: cut off"},
      {header + "3,3000001,3,1,1,25.46,9,4,2,11,7.00\n", "line 2"},
      {header + "3,3000001,3,1,1,25.46,9,4,2,11,7.00,0,9\n", "line 2"},
      {header + "3,3000001,3,1,,25.46,9,4,2,11,7.00,0\n", "line 2"},   // decided, no win
      {header + "3,3000001,3,0,1,25.46,9,4,2,11,7.00,0\n", "line 2"},  // undecided, a win
      {header + "0,3000001,3,1,1,25.46,9,4,2,11,7.00,0\n", "line 2"},  // no level 0
      {header + "3,-5,3,1,1,25.46,9,4,2,11,7.00,0\n", "line 2"},       // no seed below 0
      {header + "3,3000001,3,2,1,25.46,9,4,2,11,7.00,0\n", "line 2"},  // decided is 0 or 1
      {header + "3,3000001,x,1,1,25.46,9,4,2,11,7.00,0\n", "line 2"},
      {csv + "3,3000003,3,1,1,2 5,9,4,2,11,7.00,0\n", "line 4"},
  };
  for (const Case& c : cases) {
    rows.clear();
    error.clear();
    EXPECT_FALSE(match_rows::Parse(c.text, rows, error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
  }
}

// The places read back as written, and slices' places add up to what one run counts.
TEST(BalanceSlice, PlaceRowsReadBackSumAndRefuseDamage) {
  // The outer key is level and template, the inner one the x and z of a square. The second tally
  // shares one square with the first and adds a template the first lacks, so both summing and
  // inserting are exercised.
  PlaceTally a;
  a[{2, 2}].time[{-3, 4}] = 7;
  a[{2, 2}].catches[{0, -1}] = 1;
  a[{6, 1}].time[{1, 1}] = 2;
  PlaceTally b;
  b[{2, 2}].time[{-3, 4}] = 5;
  b[{6, 3}].catches[{2, 2}] = 4;
  const std::string csv = place_rows::Csv(a);
  EXPECT_EQ(csv,
            "level,template,what,x,z,count\n"
            "2,2,time,-3,4,7\n"
            "2,2,catch,0,-1,1\n"
            "6,1,time,1,1,2\n");
  PlaceTally sum;
  std::string error;
  // Parse() adds to the tally it is given and does not empty it, which is how the rows of several
  // slices are combined.
  ASSERT_TRUE(place_rows::Parse(csv, sum, error)) << error;
  ASSERT_TRUE(place_rows::Parse(place_rows::Csv(b), sum, error)) << error;
  // The same sum made without going through text; indexing with a new key creates an empty grid
  // for Add() to fill.
  PlaceTally whole = a;
  for (const auto& [key, grid] : b) whole[key].Add(grid);
  EXPECT_EQ(place_rows::Csv(sum), place_rows::Csv(whole));
  // The 7 and 5 of the shared square. The extra parentheses keep the macro from splitting its
  // argument at the commas inside the braces.
  EXPECT_EQ((sum[{2, 2}].time[{-3, 4}]), 12);

  const std::string header = "level,template,what,x,z,count\n";
  // Besides damaged rows, this refuses values the writer has no use for: an unknown kind of place,
  // a count of 0 and a template of 0.
  for (const std::string& bad :
       {std::string("level,x\n"), header + "2,2,time,-3,4,7", header + "2,2,walk,-3,4,7\n",
        header + "2,2,time,-3,4,0\n", header + "2,0,time,-3,4,7\n", header + "2,2,time,-3,4\n",
        header + "2,2,time,-3,4,7,1\n", header + "2,2,time,a,4,7\n"}) {
    PlaceTally t;
    error.clear();
    EXPECT_FALSE(place_rows::Parse(bad, t, error)) << bad;
    EXPECT_NE(error.find("line"), std::string::npos) << bad;
  }
}

}  // namespace
