// The frequency analysis through the built program: its dialogue and defaults, its report on the
// console and in its file, re-entry at the last menu, and strips that could not be realized. The
// figures of the table and the summary are checked against an independent cascade in
// tests/apps/quendrix/frequency_analysis_test.cpp; here they pin the report's bytes.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "harness.h"

namespace e2e {
namespace {

// The all-default electrical design and the shipped microstrip, no storage, then the last menu.
std::string script(std::vector<std::string> more, std::vector<std::string> dimensions = {"", "", "", ""}) {
  std::vector<std::string> all = {"", "", "", "", "", "", "", "", "1"};
  all.insert(all.end(), dimensions.begin(), dimensions.end());
  all.push_back("");  // no storage of the dimensional report
  all.insert(all.end(), more.begin(), more.end());
  std::string s;
  for (const std::string& a : all) s += a + "\n";
  return s;
}

std::string workedHeader(bool stripline = false) {
  return analysisHeader("Tchebyscheff", "0.100", stripline ? "0.0620" : "0.0310", stripline ? "Stripline " : "Microstrip",
                        "0.0014", " 5", " 2.200", " 3000.000", " 50.00", "  900.000", " 2550.000", " 3450.000",
                        "  50.00", stripline);
}

// The worked example on the shipped microstrip from 2400 to 3600 MHz in 9 frequencies. With the
// speed of light the strips, cut to the design's 300 m per microsecond, are a quarter wave 2 MHz
// below f0: the loss at fhigh rises above the loss at flow, and f0 is no longer a perfect match.
std::string workedAnalysis() {
  return workedHeader() + ANALYSIS_TABLE +
         lines({"          2400.000      12.5750      0.2469      11.9204      0.2885",
                "          2550.000 *     0.1313     15.2604       0.0916     16.8054",
                "          2700.000 *     0.0212     23.1220       0.0315     21.4049",
                "          2850.000 *     0.1021     16.3393       0.0711     17.8965",
                "          3000.000 *     0.0001     48.9021       0.0000     50.1755",
                "          3150.000 *     0.1007     16.3971       0.0696     17.9851",
                "          3300.000 *     0.0266     22.1417       0.0375     20.6577",
                "          3450.000 *     0.1923     13.6332       0.1442     14.8594",
                "          3600.000      13.0135      0.2226      12.3931      0.2578"}) +
         ANALYSIS_LEGEND +
         lines({"", "      Per Matthaei:", "        Largest Loss from Flow to Fhigh (Ripple) =   0.1923 dB",
                "        Loss at Flow  =   0.1313 dB      Loss at Fhigh =   0.1923 dB",
                "        Smallest Return Loss from Flow to Fhigh  =  13.6332 dB",
                "        Attenuation at   3600.000 MHz =  13.0135 dB (  40.0 dB wanted)",
                "        First Transmission Zero above Fo =   5973.863 MHz", "", "      Per Cristal:",
                "        Largest Loss from Flow to Fhigh (Ripple) =   0.1442 dB",
                "        Loss at Flow  =   0.0916 dB      Loss at Fhigh =   0.1442 dB",
                "        Smallest Return Loss from Flow to Fhigh  =  14.8594 dB",
                "        Attenuation at   3600.000 MHz =  12.3931 dB (  40.0 dB wanted)",
                "        First Transmission Zero above Fo =   5975.688 MHz"}) +
         ANALYSIS_CAUTION;
}

std::size_t count(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

TEST(FrequencyAnalysis, TheConversationAndItsFileByteForByte) {
  Session s(script({"1", "2400", "3600", "9", "", "", "", "1", "ana.txt", "4"}));
  EXPECT_EQ(s.r.status, 0);
  EXPECT_EQ(s.r.err, "");
  const std::string tail = LAST_MENU + ANALYSIS_DIALOGUE + STORE_Q + FILENAME_BLOCK + P_FILENAME + workedAnalysis() +
                           storedLine(name20("ana.txt")) + LAST_MENU;
  ASSERT_GE(s.out.size(), tail.size());
  EXPECT_EQ(s.out.substr(s.out.size() - tail.size()), tail);
  // Exactly one last menu before the analysis: the dimensional pass's.
  EXPECT_EQ(count(s.out, LAST_MENU), 2u);
  EXPECT_EQ(s.file("ana.txt"), workedAnalysis() + storedLine(name20("ana.txt")));
}

TEST(FrequencyAnalysis, ReEntryAtTheLastMenu) {
  // Analyse (stored under the default name), analyse another range (not stored), change the
  // dimensions to stripline, analyse the stripline filter into the dimensional report's file
  // (replaced as between the other reports; the defaults file is refused first), then a new design.
  Session s(script({"1", "", "", "", "", "", "", "1", "",                      //
                    "1", "2900", "3100", "2", "", "", "", "",                 //
                    "3", "2", "", "", "", "1", "d.txt",                       //
                    "1", "", "", "", "", "", "", "1", "Quendrix.DEF", "d.txt",  //
                    "2", "", "", "", "", "", "", "", "", "3"}));
  EXPECT_EQ(s.r.status, 0);
  EXPECT_EQ(count(s.out, "Frequency ANALYSIS of the physical Circuit"), 3u);
  EXPECT_EQ(count(s.out, LAST_MENU), 5u);
  const std::string second = ANALYSIS_DIALOGUE + STORE_Q + workedHeader() + ANALYSIS_TABLE;
  const std::size_t at = s.out.find(second, s.out.find(storedLine(name20("ANALYSIS.TXT"))));
  ASSERT_NE(at, std::string::npos);
  const std::string rows = s.out.substr(at + second.size(), 2 * 70);
  EXPECT_TRUE(std::regex_match(rows, std::regex("          2900\\.000 \\*[ .0-9]{48}\r\n          3100\\.000 \\*[ .0-9]{48}\r\n")))
      << rows;
  // The stripline analysis, after the refusal of the defaults file, in d.txt.
  EXPECT_NE(s.out.find(P_FILENAME + "           Quendrix.DEF holds the default data; enter another FILENAME.\r\n" +
                       P_FILENAME + workedHeader(true) + ANALYSIS_TABLE),
            std::string::npos);
  const std::string d = s.file("d.txt");
  EXPECT_EQ(d.find(workedHeader(true) + ANALYSIS_TABLE), 0u);
  EXPECT_EQ(d.substr(d.size() - (ANALYSIS_CAUTION + storedLine(name20("d.txt"))).size()),
            ANALYSIS_CAUTION + storedLine(name20("d.txt")));
  const std::string a = s.file("ANALYSIS.TXT");
  EXPECT_EQ(a.find(workedHeader() + ANALYSIS_TABLE), 0u);
  // Then the new design from the defaults, and its first menu.
  const std::string end = storedLine(name20("d.txt")) + LAST_MENU + banner() + introduction() +
                          defaultElectricalDialogue() + STORE_Q + workedExampleReport() + FIRST_MENU;
  ASSERT_GE(s.out.size(), end.size());
  EXPECT_EQ(s.out.substr(s.out.size() - end.size()), end);
}

TEST(FrequencyAnalysis, EachAnswerKeepsItsDefaultWhenItMakesNoSense) {
  struct Case {
    std::vector<std::string> answers;  // lowest, highest, number of frequencies
    std::string first, last;           // the first and last frequency of the table, F12.3
    std::size_t rows;
  };
  const Case cases[] = {
      // Blank: f0 - bw to f0 + bw, 41 frequencies.
      {{"", "", ""}, "    2100.000", "    3900.000", 41},
      // Lowest not above 0, not finite or at 1 THz: f0 - bw.
      {{"0", "3000", "3"}, "    2100.000", "    3000.000", 3},
      {{"-5", "3000", "3"}, "    2100.000", "    3000.000", 3},
      {{"inf", "3000", "3"}, "    2100.000", "    3000.000", 3},
      {{"1e6", "3000", "3"}, "    2100.000", "    3000.000", 3},
      // Highest not above the lowest, above 1 THz, or NaN: f0 + bw.
      {{"2500", "2500", "2"}, "    2500.000", "    3900.000", 2},
      {{"2500", "2e6", "2"}, "    2500.000", "    3900.000", 2},
      {{"2500", "nan", "2"}, "    2500.000", "    3900.000", 2},
      {{"2500", "1e6", "2"}, "    2500.000", " 1000000.000", 2},
      // A lowest at or above f0 + bw: the highest defaults to the lowest plus twice bw.
      {{"4000", "", "2"}, "    4000.000", "    5800.000", 2},
      // The number of frequencies: 2 to 201, rounded to the nearest; else 41.
      {{"3000", "3100", "1"}, "    3000.000", "    3100.000", 41},
      {{"3000", "3100", "202"}, "    3000.000", "    3100.000", 41},
      {{"3000", "3100", "-2"}, "    3000.000", "    3100.000", 41},
      {{"3000", "3100", "2.4"}, "    3000.000", "    3100.000", 2},
      {{"3000", "3100", "200.5"}, "    3000.000", "    3100.000", 201},
  };
  for (const Case& c : cases) {
    std::vector<std::string> a = {"1"};
    a.insert(a.end(), c.answers.begin(), c.answers.end());
    a.insert(a.end(), {"", "", "", "", "4"});  // no losses, no storage
    Session s(script(a));
    const std::string what = c.answers[0] + " / " + c.answers[1] + " / " + c.answers[2];
    EXPECT_EQ(s.r.status, 0) << what;
    const std::size_t from = s.out.find(ANALYSIS_TABLE);
    const std::size_t to = s.out.find(ANALYSIS_LEGEND, from);
    ASSERT_NE(from, std::string::npos) << what;
    ASSERT_NE(to, std::string::npos) << what;
    const std::string table = s.out.substr(from + ANALYSIS_TABLE.size(), to - from - ANALYSIS_TABLE.size());
    EXPECT_EQ(count(table, "\r\n"), c.rows) << what;
    EXPECT_EQ(table.substr(6, 12), c.first) << what;
    const std::size_t lastRow = table.rfind("\r\n", table.size() - 3);
    EXPECT_EQ(table.substr(lastRow == std::string::npos ? 6 : lastRow + 2 + 6, 12), c.last) << what;
  }
}

TEST(FrequencyAnalysis, AMethodWithAnUnrealizableStripIsNotAnalysedTheOtherIs) {
  // A thin Er 9.8 substrate (H 0.025", T 0.0002"): at 150 ohms Cristal's line 2,3 needs an
  // unrealizable width, at 300 ohms Matthaei's line 1,2 as well. Three frequencies, not stored.
  const auto run = [](const std::string& z0) {
    return Session(answers({"", "", "", "", "", "", z0, "", "1", "1", "0.025", "9.8", "0.0002", "", "1", "", "", "3",
                            "", "", "", "", "4"}));
  };
  const std::string number = "[ 0-9]{3,}\\.[0-9]{4}";
  const Session one = run("150");
  EXPECT_EQ(one.r.status, 0);
  const std::string rowsOne = "          2100\\.000  " + number + number + NOT_REALIZED_C + "\r\n" +
                              "          3000\\.000 \\*" + number + number + NOT_REALIZED_C + "\r\n" +
                              "          3900\\.000  " + number + number + NOT_REALIZED_C + "\r\n";
  const std::size_t at = one.out.find(ANALYSIS_TABLE);
  ASSERT_NE(at, std::string::npos);
  const std::string tableOne = one.out.substr(at + ANALYSIS_TABLE.size(), 3 * 70);
  EXPECT_TRUE(std::regex_match(tableOne, std::regex(rowsOne))) << tableOne;
  EXPECT_NE(one.out.find(ANALYSIS_LEGEND + lines({"", "      Per Matthaei:"}) +
                         "        Largest Loss from Flow to Fhigh (Ripple) ="),
            std::string::npos);
  EXPECT_NE(one.out.find(lines({"", "      Per Cristal:", "        Not analysed: Line  2, 3 needs an unrealizable Strip Width."}) +
                         ANALYSIS_CAUTION + LAST_MENU),
            std::string::npos);

  const Session both = run("300");
  EXPECT_EQ(both.r.status, 0);
  const std::string none = NOT_REALIZED_M + NOT_REALIZED_C;
  EXPECT_NE(both.out.find(ANALYSIS_TABLE + lines({"          2100.000  " + none, "          3000.000 *" + none,
                                                  "          3900.000  " + none}) +
                          ANALYSIS_LEGEND +
                          lines({"", "      Per Matthaei:", "        Not analysed: Line  1, 2 needs an unrealizable Strip Width.",
                                 "", "      Per Cristal:", "        Not analysed: Line  1, 2 needs an unrealizable Strip Width."}) +
                          ANALYSIS_CAUTION + LAST_MENU),
            std::string::npos);
}

// ---- Losses -----------------------------------------------------------------------------------

// The report of a run's first analysis, from its header to its closing rule.
std::string analysisReport(const Session& s) {
  const std::size_t from = s.out.find(lines({"", RULE72}), s.out.find(ANALYSIS_DIALOGUE));
  const std::size_t to = s.out.find(ANALYSIS_CAUTION, from);
  if (from == std::string::npos || to == std::string::npos) return "";
  return s.out.substr(from, to + ANALYSIS_CAUTION.size() - from);
}

// The worked example on the shipped microstrip with copper strips and a dielectric of tan_d
// 0.0009, from 2550 to 3450 MHz in 7 frequencies. The table is quendrix-response's for the same
// design, construction and losses (the README's example: the same strips, the same withLosses,
// the same response); the summary takes the loss at f0 (quendrix-response's 0.2585 and 0.2738 dB)
// and the largest loss in the band, here at its upper edge, where the return loss is smallest
// too. The attenuations at 3600 MHz are this program's own output, a regression guard.
std::string lossyWorkedAnalysis() {
  return workedHeader() + dielectricLoss("0.0009") + conductorLoss("1", "") + ANALYSIS_TABLE +
         lines({"          2550.000 *     0.5796     15.6336       0.5611     17.1456",
                "          2700.000 *     0.3038     23.3536       0.3303     21.6690",
                "          2850.000 *     0.3522     16.5812       0.3391     18.1550",
                "          3000.000 *     0.2585     42.6933       0.2738     44.1877",
                "          3150.000 *     0.3688     16.6556       0.3564     18.2605",
                "          3300.000 *     0.3510     22.4123       0.3792     20.9606",
                "          3450.000 *     0.7518     14.1086       0.7276     15.3109"}) +
         ANALYSIS_LEGEND +
         lines({"", "      Per Matthaei:", "        Insertion Loss at Fo                     =   0.2585 dB",
                "        Largest Loss from Flow to Fhigh          =   0.7518 dB",
                "        Loss at Flow  =   0.5796 dB      Loss at Fhigh =   0.7518 dB",
                "        Smallest Return Loss from Flow to Fhigh  =  14.1086 dB",
                "        Attenuation at   3600.000 MHz =  13.2423 dB (  40.0 dB wanted)",
                "        First Transmission Zero above Fo =   5973.863 MHz", "", "      Per Cristal:",
                "        Insertion Loss at Fo                     =   0.2738 dB",
                "        Largest Loss from Flow to Fhigh          =   0.7276 dB",
                "        Loss at Flow  =   0.5611 dB      Loss at Fhigh =   0.7276 dB",
                "        Smallest Return Loss from Flow to Fhigh  =  15.3109 dB",
                "        Attenuation at   3600.000 MHz =  12.6423 dB (  40.0 dB wanted)",
                "        First Transmission Zero above Fo =   5975.688 MHz"}) +
         ANALYSIS_CAUTION;
}

TEST(FrequencyAnalysisWithLosses, TheConversationAndItsFileByteForByte) {
  Session s(script({"1", "2550", "3450", "7", "0.0009", "1", "", "1", "lossy.txt", "4"}));
  EXPECT_EQ(s.r.status, 0);
  EXPECT_EQ(s.r.err, "");
  const std::string tail = LAST_MENU + ANALYSIS_DIALOGUE + STORE_Q + FILENAME_BLOCK + P_FILENAME +
                           lossyWorkedAnalysis() + storedLine(name20("lossy.txt")) + LAST_MENU;
  ASSERT_GE(s.out.size(), tail.size());
  EXPECT_EQ(s.out.substr(s.out.size() - tail.size()), tail);
  EXPECT_EQ(s.file("lossy.txt"), lossyWorkedAnalysis() + storedLine(name20("lossy.txt")));
}

// The rows of a table of numbers: the analysis table of the conversation (the passband mark
// dropped), or quendrix-response's (its comment lines skipped).
std::vector<std::vector<double>> numbersOf(const std::string& text) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    for (char& c : line) c = c == '*' ? ' ' : c;
    std::istringstream fields(line);
    std::vector<double> row;
    for (double x; fields >> x;) row.push_back(x);
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

// The conversation's lossy table in microstrip is quendrix-response's for the same design,
// construction and losses: both synthesize every strip with the same routines from the shipped
// defaults, put the same losses on them and read the same response between 50-ohm ports. The
// conversation prints the float of each loss to 4 decimals, quendrix-response the double: they
// may differ by one unit of the last decimal where a figure lies on a rounding boundary, hence
// 1.0001e-4. (Not so in stripline: there the dimensional pass leaves Zo at the impedance its
// search reached for the system line, 49.9995 ohms on the shipped stripline, and the
// conversation's ports are in that Zo, quendrix-response's in 50 ohms; the return losses then
// differ by up to about 1e-3 dB, with or without losses.)
TEST(FrequencyAnalysisWithLosses, TheMicrostripTableIsQuendrixResponses) {
  struct Case {
    std::vector<std::string> dimensions, losses;
    std::string options;
  };
  const Case cases[] = {
      {{"", "", "", ""}, {"0.0009", "1", "0.0001"}, "--microstrip --tand 0.0009 --rho 1 --roughness 0.0001"},
      {{"", "", "10.2", ""}, {"0.002", "2.5", ""}, "--microstrip --er 10.2 --tand 0.002 --rho 2.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    std::vector<std::string> a = {"1", "2100", "3900", "13"};
    a.insert(a.end(), c.losses.begin(), c.losses.end());
    a.insert(a.end(), {"", "4"});
    const Session s(script(a, c.dimensions));
    ASSERT_EQ(s.r.status, 0);
    const std::size_t from = s.out.find(ANALYSIS_TABLE);
    const std::size_t to = s.out.find(ANALYSIS_LEGEND, from);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    const auto conversation = numbersOf(s.out.substr(from + ANALYSIS_TABLE.size(), to - from - ANALYSIS_TABLE.size()));

    const std::string cmd = "cd '" + s.f.dir.string() + "' && '" + QUENDRIX_RESPONSE_BINARY + "' " + c.options +
                            " --from 2100 --to 3900 --points 13 > .table";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const auto response = numbersOf(readFile(s.f.dir / ".table"));
    ASSERT_EQ(conversation.size(), 13u);
    ASSERT_EQ(response.size(), 13u);
    for (std::size_t i = 0; i < 13; ++i) {
      const std::vector<double>& r = response[i];
      ASSERT_EQ(conversation[i].size(), 5u);
      ASSERT_EQ(r.size(), 11u);
      EXPECT_NEAR(conversation[i][0], r[0], 1e-3);
      // f, then per method S21 dB, S21 deg, S11 dB, S11 deg, delay.
      const double expected[4] = {-r[1], -r[3], -r[6], -r[8]};
      for (int j = 0; j < 4; ++j) EXPECT_NEAR(conversation[i][1 + j], expected[j], 1.0001e-4) << r[0] << " column " << j;
    }
  }
}

// Each loss answer that is blank, 0 or nonsensical (negative, not finite) means that loss is not
// in the analysis; the data block says which are. With none at all the report is the lossless
// one, byte for byte, as with three blank answers.
TEST(FrequencyAnalysisWithLosses, EachAnswerMeansNoneWhenItMakesNoSense) {
  const auto analysed = [](const std::string& tanDelta, const std::string& rho, const std::string& roughness) {
    return Session(script({"1", "2550", "3450", "3", tanDelta, rho, roughness, "", "4"}));
  };
  const std::string lossless = analysisReport(analysed("", "", ""));
  ASSERT_NE(lossless, "");
  EXPECT_EQ(lossless.find("Loss:"), std::string::npos);
  EXPECT_NE(lossless.find("(Ripple) ="), std::string::npos);
  struct None {
    std::string tanDelta, rho, roughness;
  };
  for (const None& n : {None{"0", "0", "0"}, None{"-0.0009", "-1", "-0.0001"}, None{"inf", "1e39", "-inf"},
                        None{"nan", "-0", "0."}}) {
    EXPECT_EQ(analysisReport(analysed(n.tanDelta, n.rho, n.roughness)), lossless)
        << n.tanDelta << " / " << n.rho << " / " << n.roughness;
  }

  struct Case {
    std::string tanDelta, rho, roughness;
    std::string block;  // the loss lines of the data block
  };
  const Case cases[] = {
      {"-0.0009", "1", "", dielectricLoss("") + conductorLoss("1", "")},
      {"inf", "2.5", "0.00005", dielectricLoss("") + conductorLoss("2.5", "5e-05")},
      {"0.0009", "0", "", dielectricLoss("0.0009") + PERFECT_CONDUCTORS},
      {"0.0009", "1e39", "", dielectricLoss("0.0009") + PERFECT_CONDUCTORS},
      {"2e-4", "-1", "0.0001", dielectricLoss("0.0002") + PERFECT_ROUGH_CONDUCTORS},
      {"", "", "0.0001", dielectricLoss("") + PERFECT_ROUGH_CONDUCTORS},
      {"0.0009", "1", "-0.0001", dielectricLoss("0.0009") + conductorLoss("1", "")},
      {"0.0009", "0.7", "nan", dielectricLoss("0.0009") + conductorLoss("0.7", "")},
      {"1.5E-3", "1", "0.0001", dielectricLoss("0.0015") + conductorLoss("1", "0.0001")},
  };
  for (const Case& c : cases) {
    const std::string what = c.tanDelta + " / " + c.rho + " / " + c.roughness;
    const std::string report = analysisReport(analysed(c.tanDelta, c.rho, c.roughness));
    EXPECT_NE(report.find(workedHeader() + c.block + ANALYSIS_TABLE), std::string::npos) << what << "\n" << report;
    EXPECT_NE(report.find("Insertion Loss at Fo"), std::string::npos) << what;
    EXPECT_EQ(report.find("(Ripple)"), std::string::npos) << what;
  }
}

// Stripline conductor loss needs a strip thickness: on a stripline of T = 0 (from the defaults
// file: an entered T must be above 0) the report says so, and with no other loss the table is
// the lossless one.
TEST(FrequencyAnalysisWithLosses, StriplineOfNoThicknessHasLosslessConductorsAndSaysSo) {
  std::string def = shippedDefaults();
  def.replace(def.find("1.            Construction"), 2, "2.");
  def.replace(def.find("0.0014        Stripline"), 6, "0.    ");
  const auto table = [](const Session& s) {
    const std::size_t from = s.out.find(ANALYSIS_TABLE);
    const std::size_t to = s.out.find(ANALYSIS_LEGEND, from);
    return from == std::string::npos || to == std::string::npos ? std::string() : s.out.substr(from, to - from);
  };
  const auto header = [](const std::string& block) {
    return analysisHeader("Tchebyscheff", "0.100", "0.0620", "Stripline ", "0.0000", " 5", " 2.200", " 3000.000",
                          " 50.00", "  900.000", " 2550.000", " 3450.000", "  50.00", true, block);
  };
  const Session lossless(script({"1", "", "", "5", "", "", "", "", "4"}), def);
  const Session copper(script({"1", "", "", "5", "", "1", "", "", "4"}), def);
  const Session both(script({"1", "", "", "5", "0.0009", "1", "0.0001", "", "4"}), def);
  for (const Session* s : {&lossless, &copper, &both}) EXPECT_EQ(s->r.status, 0);
  EXPECT_NE(lossless.out.find(header("") + ANALYSIS_TABLE), std::string::npos);
  EXPECT_NE(copper.out.find(header(dielectricLoss("") + NEEDS_THICKNESS) + ANALYSIS_TABLE), std::string::npos);
  EXPECT_NE(both.out.find(header(dielectricLoss("0.0009") + NEEDS_THICKNESS) + ANALYSIS_TABLE), std::string::npos);
  ASSERT_NE(table(lossless), "");
  EXPECT_EQ(table(copper), table(lossless));
  EXPECT_NE(table(both), table(lossless));
}

}  // namespace
}  // namespace e2e
