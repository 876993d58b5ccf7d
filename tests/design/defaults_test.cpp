// The defaults file parsed from a list of records: every entry, its test, and the fault that
// names the first entry refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/defaults.h"

namespace quendrix {
namespace {

// The shipped file's entries, each with a comment after its columns as the shipped file has.
std::vector<std::string> shipped() {
  return {"Quendrix default data", "3000.         Fo",    "900.          BW",  "1             response",
          "0.1           ripple", "3600.         F1",     "40.           A1",  "5.            N",
          "50.           Zo",    "1             ms/sl",  "0.031         H",   "2.2           Er",
          "0.0014        T",     "0.062         B",      "2.2           Er",  "0.0014        T",
          "ELECTRICAL.TXT",      "DIMENSIONAL.TXT"};
}

// Parses the records; counts how many the parser asked for.
struct Parse {
  DefaultsResult result;
  std::size_t asked = 0;
  explicit Parse(const std::vector<std::string>& records) {
    result = parseDefaults([&]() -> std::optional<std::string> {
      if (asked >= records.size()) {
        ++asked;
        return std::nullopt;
      }
      return records[asked++];
    });
  }
};

TEST(DefaultsFile, TheShippedFileLoadsAndLaterLinesAreNeverAskedFor) {
  auto records = shipped();
  records.push_back("a 19th line");
  const Parse p(records);
  ASSERT_FALSE(p.result.fault);
  EXPECT_EQ(p.asked, 18u);
  const Defaults& d = p.result.defaults;
  EXPECT_EQ(d.f0def, 3000.0f);
  EXPECT_EQ(d.responsedef, Response::tchebyscheff);
  EXPECT_EQ(d.ndef, 5);
  EXPECT_EQ(d.mediumdef, Medium::microstrip);
  EXPECT_EQ(d.thicksl, 0.0014f);
  EXPECT_EQ(d.fnedef, "ELECTRICAL.TXT      ");
  EXPECT_EQ(d.fnddef, "DIMENSIONAL.TXT     ");
}

TEST(DefaultsFile, AFileEndingBeforeALineNamesThatLine) {
  for (std::size_t kept = 0; kept < 18; ++kept) {
    auto records = shipped();
    records.resize(kept);
    const Parse p(records);
    ASSERT_TRUE(p.result.fault) << kept;
    EXPECT_TRUE(p.result.fault->ended);
    EXPECT_EQ(p.result.fault->line, static_cast<int>(kept) + 1);
    EXPECT_EQ(p.result.fault->var, defaultsLabel(static_cast<int>(kept) + 1));
    EXPECT_EQ(p.asked, kept + 1);
  }
}

TEST(DefaultsFile, EntriesAgainstTheirTests) {
  struct Case {
    int line;  // 1-based
    std::string text;
    bool accepted;
  };
  const Case cases[] = {
      // Centre frequency and bandwidth: above zero and finite.
      {2, "0", false}, {2, "", false}, {2, "-3000", false}, {2, "abc", false}, {2, "3000 MHz", false},
      {2, "inf", false}, {2, "1e39", false}, {2, "Infinity", false}, {2, "nan", false}, {2, "3e38", true},
      {2, "     3000.    x", true}, {2, "3000,5", true}, {3, "inf", false}, {3, "1E10000", false},
      // Response: rounded, then 1 or 2.
      {4, "1.4", true}, {4, "2.5", false}, {4, "0", false}, {4, "nan", false}, {4, "inf", false},
      // Ripple: any finite value.
      {5, "-1", true}, {5, "0", true}, {5, "inf", false}, {5, "-inf", false}, {5, "1e39", false}, {5, "nan", false},
      // Skirt frequency: outside the band 2550..3450, above zero, finite.
      {6, "2549.9", true}, {6, "3450.1", true}, {6, "2550", false}, {6, "3450", false}, {6, "-3600", false},
      {6, "inf", false}, {6, "1e39", false},
      // Skirt attenuation: any finite value, kept as its magnitude.
      {7, "-40", true}, {7, "0", true}, {7, "-inf", false}, {7, "1e39", false},
      // Sections: rounded, then 2 or more.
      {8, "1.5", true}, {8, "1.4", false}, {8, "inf", false},
      {9, "0", false}, {9, "inf", false}, {9, "1e39", false},
      {10, "2", true}, {10, "3", false},
      {11, "0", false}, {11, "inf", false},
      {12, "1", true}, {12, "0.99", false}, {12, "inf", false},
      {13, "0", true}, {13, "0.031", false}, {13, "inf", false}, {13, "-0.001", false},
      {14, "1e39", false}, {15, "inf", false}, {16, "0.0619", true}, {16, "inf", false},
      // Report names: 20 columns, not all blanks.
      {17, "   ", false}, {17, "", false}, {17, "  lead.txt", true}, {18, "                    x", false},
  };
  for (const Case& c : cases) {
    auto records = shipped();
    records[static_cast<std::size_t>(c.line - 1)] = c.text;
    const Parse p(records);
    const std::string what = "line " + std::to_string(c.line) + " '" + c.text + "'";
    if (c.accepted) {
      EXPECT_FALSE(p.result.fault) << what;
      continue;
    }
    ASSERT_TRUE(p.result.fault) << what;
    EXPECT_FALSE(p.result.fault->ended) << what;
    EXPECT_EQ(p.result.fault->line, c.line) << what;
    EXPECT_EQ(p.result.fault->var, defaultsLabel(c.line)) << what;
    EXPECT_EQ(p.asked, static_cast<std::size_t>(c.line)) << what;  // nothing read past the fault
  }
}

TEST(DefaultsFile, ValuesAsLoaded) {
  auto records = shipped();
  records[6] = "-40";                                // attenuation held as its magnitude
  records[7] = "1.5";                                // rounds to 2
  records[9] = "1.5";                                // stripline
  records[16] = "a-name-longer-than-twenty.txt";     // its first 20 columns
  // By character: GCC 12 at -O3 warns, falsely, of an overlapping copy (-Wrestrict) in the
  // assignment of this one-character literal.
  records[3].assign(1, '2');
  const Parse p(records);
  ASSERT_FALSE(p.result.fault);
  EXPECT_EQ(p.result.defaults.a1def, 40.0f);
  EXPECT_EQ(p.result.defaults.ndef, 2);
  EXPECT_EQ(p.result.defaults.mediumdef, Medium::stripline);
  EXPECT_EQ(p.result.defaults.responsedef, Response::butterworth);
  EXPECT_EQ(p.result.defaults.fnedef, "a-name-longer-than-t");
}

TEST(DefaultsFile, LabelsFillTwentyColumns) {
  EXPECT_EQ(defaultsLabel(1), "1st line.           ");
  EXPECT_EQ(defaultsLabel(9), "System Impedance: Zo");
  EXPECT_EQ(defaultsLabel(18), "Dimen Store Filename");
}

}  // namespace
}  // namespace quendrix
