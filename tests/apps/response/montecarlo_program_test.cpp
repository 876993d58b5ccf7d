// quendrix-response --monte-carlo as built: its report, its files, its reproducibility across
// thread counts, and its bad options.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "program_runs.h"

namespace quendrix::circuit::testing {
namespace {

const std::vector<std::string> kStudy = {"--microstrip", "--monte-carlo", "30",  "--tol-er", "0.02", "--tol-h=0.001",
                                         "--tol-w",      "0.0005",        "--tol-w-local", "--tol-len", "0.002",
                                         "--n",          "5",             "--attenuation", "12", "--points", "41"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// The report on standard output, the CSV file with a header and one numbered line a board, and the
// envelope plot; the same bytes on 1 and 2 threads.
TEST(MonteCarloProgram, ReportSamplesAndEnvelopeTheSameOnAnyThreads) {
  Folder f;
  const Result one = run(f, with(kStudy, {"--threads", "1", "--samples", "one.csv", "--svg", "one.svg"}));
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.err, "");
  const Result two = run(f, with(kStudy, {"--threads=2", "--samples", "two.csv", "--svg", "two.svg"}));
  ASSERT_EQ(two.status, 0) << two.err;
  EXPECT_EQ(one.out, two.out);
  EXPECT_EQ(readFile(f.dir / "one.csv"), readFile(f.dir / "two.csv"));
  EXPECT_EQ(readFile(f.dir / "one.svg"), readFile(f.dir / "two.svg"));

  // The mask the options give: 12 dB at the default skirt, with --n, and the ripple + 0.5 dB.
  EXPECT_NE(one.out.find("# mask: loss at most 0.6 dB from 2550 to 3450 MHz, attenuation at least 12 dB at 3600 MHz\n"),
            std::string::npos)
      << one.out;
  for (const char* part : {"Matthaei: yield ", "Cristal: yield ", "(Wilson)", "largest loss 2550-3450 MHz (dB)",
                           "loss at flow 2550 MHz", "attenuation at 3600 MHz", "0.6 dB crossing near fhigh (MHz)",
                           "yield with one tolerance alone: er "})
    EXPECT_NE(one.out.find(part), std::string::npos) << part;

  const std::vector<std::string> csv = lines(readFile(f.dir / "one.csv"));
  ASSERT_EQ(csv.size(), 31u);
  EXPECT_EQ(csv[0].rfind("board,d_er,d_h_in,d_t_in,d_w_in,d_w_stub1_in,d_len_stub1_in,d_w_line1_2_in,", 0), 0u);
  const auto fields = [](const std::string& l) { return std::count(l.begin(), l.end(), ',') + 1; };
  for (std::size_t i = 1; i < csv.size(); ++i) {
    EXPECT_EQ(csv[i].rfind(std::to_string(i - 1) + ",", 0), 0u) << csv[i];
    EXPECT_EQ(fields(csv[i]), fields(csv[0])) << csv[i];
  }
  const std::string svg = readFile(f.dir / "one.svg");
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  for (const char* id : {"Matthaei-5-95", "Cristal-extremes", "Matthaei-median", "Cristal-mask"})
    EXPECT_NE(svg.find(id), std::string::npos) << id;
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");

  // Another seed, other boards; the default seed is 1.
  EXPECT_NE(run(f, with(kStudy, {"--seed", "2"})).out, one.out);
  EXPECT_EQ(run(f, with(kStudy, {"--seed", "1"})).out, one.out);
}

// A bad option of the study: one line on standard error naming it, status 2, nothing on standard
// output and no file written.
TEST(MonteCarloProgram, BadOptionsAreOneLineAndWriteNothing) {
  const std::vector<std::string> ms = {"--microstrip", "--monte-carlo", "5"};
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"--tol-er", "0.01"}, "--tol-er: needs --monte-carlo"},
      {{"--microstrip", "--normal"}, "--normal: needs --monte-carlo"},
      {{"--microstrip", "--threads", "2", "--seed", "1"}, "--threads: needs --monte-carlo"},
      {{"--monte-carlo", "5"}, "--monte-carlo: needs --microstrip or --stripline (ideal lines have no tolerances)"},
      {{"--microstrip", "--monte-carlo", "0"}, "--monte-carlo: 0 must be from 1 to 1000000"},
      {{"--microstrip", "--monte-carlo", "many"}, "--monte-carlo: 'many' is not a whole number"},
      {with(ms, {"--tol-er", "-0.1"}), "--tol-er: -0.1 must be 0 or more"},
      {with(ms, {"--tol-er", "1"}), "--tol-er: 1 must be less than 1 (a relative tolerance)"},
      {with(ms, {"--tol-er", "0.6"}), "--tol-er: 0.6 can take er (2.2) below 1"},
      {with(ms, {"--tol-t", "0.001", "--normal"}), "--tol-t: 0.001 can make the strip thickness (0.0014 in) negative"},
      {with(ms, {"--tol-h", "0.03"}), "--tol-h: 0.03 can make --h (0.031 in) no more than the strip thickness"},
      {with(ms, {"--tol-w", "0.02", "--tol-w-local"}), "--tol-w: 0.02 can etch "},
      {with(ms, {"--tol-len", "inf"}), "--tol-len: 'inf' is not a finite number"},
      {with(ms, {"--normal=yes"}), "--normal: takes no value"},
      {with(ms, {"--max-loss", "0"}), "--max-loss: 0 must be greater than 0"},
      {with(ms, {"--seed", "-1"}), "--seed: '-1' is not a whole number"},
      {with(ms, {"--threads", "0"}), "--threads: 0 must be from 1 to 256"},
      {with(ms, {"--n", "5", "--skirt", "3000"}), "--skirt: 3000 must be a frequency above 0 outside the passband"},
      // Far above any sweep the lines' electrical length means nothing: 300 dB "measured" at 1e30 MHz.
      {with(ms, {"--n", "5", "--skirt", "1e30"}), "--skirt: 1e+30 must be at most 1000000 MHz for the mask"},
      {with(ms, {"--samples"}), "--samples: needs a value"},
      {with(ms, {"--svg", "e.svg", "--points", "100001", "--monte-carlo", "1000"}), "--svg: an envelope of 1000 boards"},
      {with(ms, {"--svg", "e.svg", "--samples", "."}), "--samples: "},  // a folder: refused, the plot not written
  };
  for (const auto& c : cases) {
    Folder f;
    // With the study asked for, a file too (given first, so that a value missing at the end stays so).
    const bool study = std::find(c.args.begin(), c.args.end(), "--monte-carlo") != c.args.end();
    const Result r = run(f, study ? with({"--samples", "b.csv"}, c.args) : c.args);
    EXPECT_EQ(r.status, 2) << c.line;
    EXPECT_EQ(r.err.rfind("quendrix-response: " + c.line, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(f.files().empty()) << c.line;
  }
}

// The study's options are documented in --help with their defaults.
TEST(MonteCarloProgram, HelpListsTheStudy) {
  Folder f;
  const Result r = run(f, {"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* option : {"--monte-carlo N", "--tol-er REL", "--tol-h INCHES", "--tol-t INCHES", "--tol-w INCHES",
                             "--tol-w-local", "--tol-len INCHES", "--normal", "--max-loss DB", "--seed S",
                             "--threads N", "--samples FILE", "[every core]", "ripple + 0.5 dB", "Wilson"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace quendrix::circuit::testing
