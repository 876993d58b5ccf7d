// Bad values and the end of input at prompts of every kind, and what stays on disk after a stop.
#include <gtest/gtest.h>

#include "harness.h"

namespace e2e {
namespace {

// Each case ends the input at one prompt, with a bad value or with no more lines; every run must
// exit with status 2, give the run-time error for unit 5 on standard error, and end its output
// with that prompt still open.
TEST(Stops, AtPromptsOfEveryKind) {
  struct Case {
    const char* where;
    std::vector<std::string> answers;  // the input ends after these
    std::string message;
    std::string outputEnd;             // the prompt left open when the run stopped
  };
  // Seven empty answers take the electrical defaults and the eighth answers the storage question
  // by default, which brings the run to the first menu.
  const std::vector<std::string> design(8, "");  // electrical dialogue and storage question
  // head is taken by value, so design stays as it is for every later case; the result is head
  // followed by tail.
  auto with = [&](std::vector<std::string> head, std::vector<std::string> tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  const Case cases[] = {
      {"storage question, bad value", {"", "", "", "", "", "", "", "yes"}, "Bad value during floating point read",
       STORE_Q},
      {"storage question, end of input", {"", "", "", "", "", "", ""}, "End of file", STORE_Q},
      {"file name, end of input", {"", "", "", "", "", "", "", "1"}, "End of file", P_FILENAME},
      {"ripple, bad value", {"", "", "", "0.1 dB"}, "Bad value during floating point read", RIPPLE},
      {"skirt frequency, end of input", {"", "", "", "", "2"}, "End of file", P_SKIRT},
      {"first menu, end of input", design, "End of file", FIRST_MENU},
      {"construction type, bad value", with(design, {"1", "micro"}), "Bad value during floating point read",
       DIM_CHOICE},
      {"height, end of input", with(design, {"1", "1"}), "End of file", P_H},
      {"thickness, bad value", with(design, {"1", "2", "", "", "1/16"}), "Bad value during floating point read",
       P_T},
      {"dimensional storage, end of input", with(design, {"1", "", "", "", ""}), "End of file", STORE_Q},
      {"last menu, bad value", with(design, {"1", "", "", "", "", "", "x"}), "Bad value during integer read",
       LAST_MENU},
      // The frequency analysis: each of its prompts and its storage questions.
      {"lowest frequency, end of input", with(design, {"1", "", "", "", "", "", "1"}), "End of file", P_LOWEST},
      {"highest frequency, bad value", with(design, {"1", "", "", "", "", "", "1", "", "3 GHz"}),
       "Bad value during floating point read", P_HIGHEST},
      {"highest frequency, end of input", with(design, {"1", "", "", "", "", "", "1", ""}), "End of file", P_HIGHEST},
      {"number of frequencies, end of input", with(design, {"1", "", "", "", "", "", "1", "", ""}), "End of file",
       P_COUNT},
      {"loss tangent, end of input", with(design, {"1", "", "", "", "", "", "1", "", "", ""}), "End of file", P_TAND},
      {"loss tangent, bad value", with(design, {"1", "", "", "", "", "", "1", "", "", "", "9E-4 at 10 GHz"}),
       "Bad value during floating point read", P_TAND},
      {"resistivity, end of input", with(design, {"1", "", "", "", "", "", "1", "", "", "", "0.0009"}), "End of file",
       P_RHO},
      {"roughness, end of input", with(design, {"1", "", "", "", "", "", "1", "", "", "", "", "1"}), "End of file",
       P_ROUGH},
      {"roughness, bad value", with(design, {"1", "", "", "", "", "", "1", "", "", "", "", "1", "1 mil"}),
       "Bad value during floating point read", P_ROUGH},
      {"analysis storage, end of input", with(design, {"1", "", "", "", "", "", "1", "", "", "", "", "", ""}),
       "End of file", STORE_Q},
      {"analysis file name, end of input",
       with(design, {"1", "", "", "", "", "", "1", "", "", "", "", "", "", "1"}), "End of file", P_FILENAME},
      {"last menu after an analysis, end of input",
       with(design, {"1", "", "", "", "", "", "1", "", "", "", "", "", "", ""}), "End of file", LAST_MENU},
  };
  // A fresh folder with the shipped defaults for each case, so that no file from an earlier case
  // is read.
  for (const Case& c : cases) {
    Folder f;
    writeFile(f.dir / "Quendrix.DEF", shippedDefaults());
    std::string input;
    // Every answer gets its line end, and the input stops just after the last one: the next read
    // meets the end of input, unless the last answer is itself the bad value.
    for (const std::string& a : c.answers) input += a + "\n";
    const Result r = run(f, input);
    EXPECT_EQ(r.status, 2) << c.where;
    // The line number and source file name may be anything; c.message goes into the pattern
    // unescaped, so it must hold no regex special character.
    EXPECT_TRUE(std::regex_match(r.err, std::regex("At line [0-9]+ of file [a-z_]+\\.cpp \\(unit = 5, file = "
                                                   "'stdin'\\)\nQuendrix run-time error: " +
                                                   c.message + "\n")))
        << c.where << ": " << r.err;
    // Checked first, because out.size() - outputEnd.size() would wrap around on a shorter output
    // and substr would then throw.
    ASSERT_GE(r.out.size(), c.outputEnd.size()) << c.where;
    // The output must end with the prompt exactly; an error message or a newline after it fails
    // here.
    EXPECT_EQ(r.out.substr(r.out.size() - c.outputEnd.size()), c.outputEnd) << c.where;
  }
}

// Both reports are stored before the stop, so both files must be whole even though the run ends
// with status 2.
TEST(Stops, AReportWhoseEndLineIsWrittenIsCompleteOnDisk) {
  Folder f;
  writeFile(f.dir / "Quendrix.DEF", shippedDefaults());
  // Both reports stored, then a bad answer at the last menu stops the run.
  const Result r = run(f, answers({"", "", "", "", "", "", "", "1", "e.txt", "1", "", "", "", "", "1", "d.txt", "?"}));
  // The '?' at the last menu is no integer, so the run stops there.
  EXPECT_EQ(r.status, 2);
  const std::string e = maskStamp(readFile(f.dir / "e.txt"));
  const std::string d = maskStamp(readFile(f.dir / "d.txt"));
  // e.txt must hold the worked example's report and its stored line, and nothing more.
  EXPECT_EQ(e, workedExampleReport() + storedLine(name20("e.txt")));
  const std::string dEnd = storedLine(name20("d.txt"));
  ASSERT_GE(d.size(), dEnd.size());
  // Only the ends of d.txt are checked: it must finish with its own stored line.
  EXPECT_EQ(d.substr(d.size() - dEnd.size()), dEnd);
  // d.txt must begin with a line end and the RULE72 line, so nothing is written before the
  // report's first rule.
  EXPECT_EQ(d.find("\r\n" + RULE72 + "\r\n"), 0u);
}

}  // namespace
}  // namespace e2e
