// Layout writes and reads on the console units, with memory streams standing in for the console.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "textio/fields.h"
#include "textio/textio.h"

namespace quendrix {
namespace {

using Stopped = RunStopped;

// Console input from a string, console output and standard error into strings.
class Console : public ::testing::Test {
 protected:
  void feed(const std::string& input) {
    if (in_ != nullptr) std::fclose(in_);
    input_ = input;
    in_ = input_.empty() ? std::fopen("/dev/null", "r") : fmemopen(input_.data(), input_.size(), "r");
    reconnect();
  }
  void SetUp() override {
    out_ = open_memstream(&outBuf_, &outLen_);
    err_ = open_memstream(&errBuf_, &errLen_);
    feed("");
  }
  void TearDown() override {
    io_.reset();
    std::fclose(in_);
    std::fclose(out_);
    std::fclose(err_);
    std::free(outBuf_);
    std::free(errBuf_);
  }
  // The channels of a run on this console; a stop throws RunStopped.
  void reconnect() {
    io_.reset();
    io_ = std::make_unique<TextChannels>(ConsoleStreams{in_, out_, err_}, StopPolicy::THROW);
  }
  TextChannels& io() { return *io_; }
  std::string out() {
    std::fflush(out_);
    return std::string(outBuf_, outLen_);
  }
  std::string err() {
    std::fflush(err_);
    return std::string(errBuf_, errLen_);
  }

  std::unique_ptr<TextChannels> io_;
  std::string input_;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  std::FILE* err_ = nullptr;
  char* outBuf_ = nullptr;
  std::size_t outLen_ = 0;
  char* errBuf_ = nullptr;
  std::size_t errLen_ = 0;
};

TEST_F(Console, RecordsEndWithCrLfAndPromptsLeaveTheLineOpen) {
  feed("3000\n900\n");
  float f0 = 0, bw = 0;
  promptLayout(io(), UNIT_CONSOLE_OUT, "(7X,'-Filter`s Center Frequency,  MHz = ')");
  readLayout(io(), UNIT_CONSOLE_IN, "(F13.0)", {&f0});
  promptLayout(io(), UNIT_CONSOLE_OUT, "(7X,'-Filter`s Passband Bandwidth,MHz = ')");
  readLayout(io(), UNIT_CONSOLE_IN, "(F13.0)", {&bw});
  writeLayout(io(), UNIT_CONSOLE_OUT, "(7X,'-Desired Bandwidth for Filter    = ',F7.2,' %')", {bw * 100 / f0});
  // The answers are not echoed: the three texts form one output line.
  EXPECT_EQ(out(),
            "       -Filter`s Center Frequency,  MHz = "
            "       -Filter`s Passband Bandwidth,MHz = "
            "       -Desired Bandwidth for Filter    =   30.00 %\r\n");
  EXPECT_EQ(f0, 3000.0f);
  EXPECT_EQ(bw, 900.0f);
}

TEST_F(Console, SlashesAndItemsAfterTheLastValue) {
  writeLayout(io(), UNIT_CONSOLE_OUT, "(/,6X,'a',//)");
  writeLayout(io(), UNIT_CONSOLE_OUT, "(7X,'Required Load Impedance =',F6.2,' Ohms.')", {50.0f});
  writeLayout(io(), UNIT_CONSOLE_OUT, "(6X,I2,1X,2(F7.4,F8.4),' * ')", {2, 0.1f, 0.2f, 0.3f, 0.4f});
  writeLayout(io(), UNIT_CONSOLE_OUT, "(1X,I2,' and ',I2,' more')", {1});  // stops before the next data item
  EXPECT_EQ(out(),
            "\r\n      a\r\n\r\n\r\n"
            "       Required Load Impedance = 50.00 Ohms.\r\n"
            "       2  0.1000  0.2000 0.3000  0.4000 * \r\n"
            "  1 and \r\n");
}

// Repeated groups are read again for each repetition, or, without data items, written again
// from the record; either way the record is the expansion's, and it ends where the values do.
TEST_F(Console, RepeatedGroupsWriteTheirExpansion) {
  writeLayout(io(), UNIT_CONSOLE_OUT, "(2(1H-,2X),'a''b',3(2('x'),1X))");
  writeLayout(io(), UNIT_CONSOLE_OUT, "(3(I2,'|'),' end')", {1, 2});  // stops inside the third repetition
  writeLayout(io(), UNIT_CONSOLE_OUT, "(0(I3,'never'),2(2(' ''q'''),/),I1)", {7});
  writeLayout(io(), UNIT_CONSOLE_OUT, "(2(F4.1,2('.')),A3)", {1.25f, -2.0f, std::string_view("abcd")});
  writeLayout(io(), UNIT_CONSOLE_OUT, "(1000000(),2(3(' ')),'|')");  // an empty group is read once
  EXPECT_EQ(out(),
            "-  -  a'bxx xx xx \r\n"
            " 1| 2|\r\n"
            " 'q' 'q'\r\n 'q' 'q'\r\n7\r\n"
            " 1.3..-2.0..abc\r\n"
            "      |\r\n");
}

// A layout is checked whole, with parseLayout's grammar and bounds, before anything is
// written: a value of the wrong type ahead of a fault further on is not what stops the write.
TEST_F(Console, WholeLayoutIsCheckedFirst) {
  struct Case {
    const char* layout;
    bool valid;
  };
  const Case cases[] = {
      {"(I2,F5.2,99997(1X))", true},         // 2 + 1 + 99 997 items
      {"(I2,F5.2,99998(1X))", false},        // 2 + 1 + 99 998
      {"(I2,F5.2,2(33332(1X)))", true},      // 2 + 1 + 33 332 + 2 * 33 332
      {"(I2,F5.2,2(33333(1X)))", false},     // 2 + 1 + 33 333 + 2 * 33 333
      {"(I2,F5.2,999993X)", true},           // 2 + 5 + 999 993 columns
      {"(I2,F5.2,999993X,1H-)", false},
      {"(I2,F5.2,2(333331X))", true},        // 7 + 333 331 + 2 * 333 331 columns
      {"(I2,F5.2,2(333332X))", false},
      {"(I2,F5.2,1H-,' x' 'y')", false},
      {"(I2,F5.2,'it''s',A)", true},
  };
  for (const Case& c : cases) {
    std::vector<LayoutItem> items;
    ASSERT_EQ(parseLayout(c.layout, items), c.valid) << c.layout;
    const std::size_t errBefore = err().size();
    try {
      writeLayout(io(), UNIT_CONSOLE_OUT, c.layout, {1, 2});  // an integer where F5.2 wants a real
      ADD_FAILURE() << "no stop for " << c.layout;
    } catch (const Stopped& s) {
      EXPECT_EQ(s.status, 2);
    }
    const std::string e = err().substr(errBefore);
    const std::string want = c.valid ? "Expected REAL for item F" : "Invalid layout string " + std::string(c.layout);
    EXPECT_NE(e.find("Quendrix run-time error: " + want + "\n"), std::string::npos) << e;
  }
  EXPECT_EQ(out(), "");
}

// A read takes the columns the expansion gives it, repeated blanks included; a layout that is
// not well formed fills no target, even where its fault follows the fields.
TEST_F(Console, ReadsFollowTheExpansion) {
  feed("ab12  3456\n1\n");
  float x = 0;
  std::int32_t i = 0;
  readLayout(io(), UNIT_CONSOLE_IN, "(2(1X),I2,2(1X,'lit'),F4.0)", {&i, &x});
  EXPECT_EQ(i, 12);
  EXPECT_EQ(x, 3456.0f);
  i = -1;
  EXPECT_THROW(readLayout(io(), UNIT_CONSOLE_IN, "(I1,Q)", {&i}), Stopped);
  EXPECT_EQ(i, -1);
}

TEST_F(Console, RecordEndsAndFieldWidths) {
  // LF, CR, CR LF, and a last line without a line end.
  feed("1\r2\r\n3\n12,5\n12345678901234567\n  report.txt,x\n123\n7");
  float x = 0;
  std::int32_t i = 0;
  std::string name(20, ' ');
  std::vector<float> reals;
  for (int k = 0; k < 5; ++k) {
    readLayout(io(), UNIT_CONSOLE_IN, "(F13.0)", {&x});
    reals.push_back(x);
  }
  EXPECT_EQ(reals, (std::vector<float>{1, 2, 3, 12, 1234567954432.0f}));
  readLayout(io(), UNIT_CONSOLE_IN, "(A20)", {&name});
  EXPECT_EQ(name, "  report.txt,x      ");
  readLayout(io(), UNIT_CONSOLE_IN, "(I2)", {&i});
  EXPECT_EQ(i, 12);
  readLayout(io(), UNIT_CONSOLE_IN, "(I2)", {&i});
  EXPECT_EQ(i, 7);
  EXPECT_EQ(readLayout(io(), UNIT_CONSOLE_IN, "(I2)", {&i}, OnFailure::REPORT), ReadResult::END);
}

TEST_F(Console, FailedReadsStopWithTwoLinesAndStatusTwo) {
  struct Case {
    const char* input;
    const char* layout;
    const char* message;
  };
  const Case cases[] = {
      {"abc\n", "(F13.0)", "Bad value during floating point read"},
      {"1500 MHz\n", "(F13.0)", "Bad value during floating point read"},
      {"1.\n", "(I2)", "Bad value during integer read"},
      {"+\n", "(I2)", "Bad value during integer read"},
      {"", "(F13.0)", "End of file"},
  };
  for (const Case& c : cases) {
    feed(c.input);
    std::fflush(err_);
    const std::size_t before = errLen_;
    float x = 0;
    std::int32_t i = 0;
    try {
      if (std::string(c.layout) == "(I2)") readLayout(io(), UNIT_CONSOLE_IN, c.layout, {&i});
      else readLayout(io(), UNIT_CONSOLE_IN, c.layout, {&x});
      ADD_FAILURE() << "no stop for " << c.input;
    } catch (const Stopped& s) {
      EXPECT_EQ(s.status, 2);
    }
    const std::string e = err().substr(before);
    EXPECT_NE(e.find("(unit = 5, file = 'stdin')\n"), std::string::npos) << e;
    EXPECT_EQ(e.rfind("At line ", 0), 0u) << e;
    const std::string tail = std::string(c.message) + "\n";
    ASSERT_GE(e.size(), tail.size());
    EXPECT_EQ(e.substr(e.size() - tail.size()), tail) << e;
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 2) << e;
  }
}

TEST_F(Console, FilesAreReplacedAndCutAtTheEndMark) {
  const auto dir = std::filesystem::temp_directory_path() / ("textio-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "r.txt").string();
  std::ofstream(path) << std::string(500, 'x');
  io().open(UNIT_DIMENSIONAL, path, OpenMode::REPLACE);
  writeLayout(io(), UNIT_DIMENSIONAL, "(1X,'new')");
  io().endFile(UNIT_DIMENSIONAL);
  // Complete on disk while the unit is still connected.
  std::ifstream back(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), " new\r\n");

  const std::string missing = (dir / "none.def").string();
  try {
    io().open(UNIT_FILE2, missing, OpenMode::READ_EXISTING);
    ADD_FAILURE();
  } catch (const Stopped&) {
  }
  EXPECT_NE(err().find("File '" + missing + "' does not exist\n"), std::string::npos);
  try {
    io().open(UNIT_DIMENSIONAL, dir.string(), OpenMode::REPLACE);
    ADD_FAILURE();
  } catch (const Stopped&) {
  }
  // Built by appending: GCC 12 at -O3 sees a false overlap in "'" + string (-Wrestrict).
  std::string isADirectory(1, '\'');
  isADirectory.append(dir.string()).append("' is a directory\n");
  EXPECT_NE(err().find(isADirectory), std::string::npos);
  std::filesystem::remove_all(dir);
}

// A report file replaces its target only at its end mark, keeps the target's permissions, writes
// through a link and leaves devices as they are; a target the user may not write, or an
// unfinished report, leaves the earlier file whole.
TEST_F(Console, ReportFilesReplaceTheirTargetOnlyWhenEnded) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("textio-replace-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  auto names = [&] {
    std::vector<std::string> ns;
    for (const auto& e : fs::directory_iterator(dir)) ns.push_back(e.path().filename().string());
    std::sort(ns.begin(), ns.end());
    return ns;
  };
  const fs::path report = dir / "r.txt";
  std::ofstream(report) << "earlier";
  fs::permissions(report, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // Until the end mark the earlier file is whole; an unfinished report goes with its unit.
  io().open(UNIT_DIMENSIONAL, report.string(), OpenMode::REPLACE);
  writeLayout(io(), UNIT_DIMENSIONAL, "(1X,'new')");
  EXPECT_EQ(read(report), "earlier");
  io().close(UNIT_DIMENSIONAL);
  EXPECT_EQ(read(report), "earlier");
  EXPECT_EQ(names(), std::vector<std::string>{"r.txt"});

  // Ended: replaced whole, with the permissions it had.
  io().open(UNIT_DIMENSIONAL, report.string(), OpenMode::REPLACE);
  writeLayout(io(), UNIT_DIMENSIONAL, "(1X,'new')");
  io().endFile(UNIT_DIMENSIONAL);
  EXPECT_EQ(read(report), " new\r\n");
  EXPECT_EQ(fs::status(report).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(names(), std::vector<std::string>{"r.txt"});

  // A link keeps pointing at the report it names.
  fs::create_symlink("r.txt", dir / "link.txt");
  io().open(UNIT_FILE2, (dir / "link.txt").string(), OpenMode::REPLACE);
  writeLayout(io(), UNIT_FILE2, "(1X,'linked')");
  io().endFile(UNIT_FILE2);
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
  EXPECT_EQ(read(report), " linked\r\n");

  // A null device is written as it is, and not cut.
  io().open(UNIT_FILE2, "/dev/null", OpenMode::REPLACE);
  writeLayout(io(), UNIT_FILE2, "(1X,'gone')");
  io().endFile(UNIT_FILE2);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(err(), "");

  // A read-only file is refused as an open of it would be (root may write anything).
  if (::geteuid() != 0) {
    fs::permissions(report, fs::perms::owner_read);
    try {
      io().open(UNIT_DIMENSIONAL, report.string(), OpenMode::REPLACE);
      ADD_FAILURE();
    } catch (const Stopped&) {
    }
    EXPECT_NE(err().find("Permission denied trying to open file '" + report.string() + "'\n"), std::string::npos);
    EXPECT_EQ(read(report), " linked\r\n");
  }
  fs::remove_all(dir);
}

// A run-time stop during a report removes its temporary and says which report was not stored; a
// name holding a NUL character is named up to it.
TEST_F(Console, AStopDuringAReportLeavesTheEarlierFileAndSaysSo) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("textio-stop-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path report = dir / "e.txt";
  std::ofstream(report) << "earlier";
  io().open(UNIT_FILE2, report.string(), OpenMode::REPLACE);
  writeLayout(io(), UNIT_FILE2, "(1X,'half')");
  try {
    writeLayout(io(), UNIT_FILE2, "(I2)", {std::string_view("not an integer")});
    ADD_FAILURE();
  } catch (const Stopped&) {
  }
  const std::string e = err();
  EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 3) << e;
  EXPECT_NE(e.find("\nThe report for '" + report.string() + "' was not stored; that file is as it was.\n"),
            std::string::npos)
      << e;
  std::ifstream in(report, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  try {
    io().open(UNIT_DIMENSIONAL, std::string("ab\0cd", 5), OpenMode::REPLACE);
    ADD_FAILURE();
  } catch (const Stopped&) {
  }
  EXPECT_NE(err().find("Quendrix run-time error: Cannot open file 'ab': the name holds a NUL character\n"),
            std::string::npos);
  fs::remove_all(dir);
}

// Unit 3, the analysis report's, is a report unit like units 1 and 2: beside a report ended on
// unit 1, a report in progress on unit 3 is abandoned by a stop and only it is named.
TEST_F(Console, TheAnalysisUnitIsAReportUnitOfItsOwn) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("textio-unit3-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const fs::path dim = dir / "d.txt", ana = dir / "a.txt";
  std::ofstream(ana) << "earlier";
  io().open(UNIT_DIMENSIONAL, dim.string(), OpenMode::REPLACE);
  io().open(UNIT_ANALYSIS, ana.string(), OpenMode::REPLACE);
  writeLayout(io(), UNIT_DIMENSIONAL, "(1X,'dimensions')");
  io().endFile(UNIT_DIMENSIONAL);
  writeLayout(io(), UNIT_ANALYSIS, "(1X,'half')");
  EXPECT_TRUE(io().connected(UNIT_ANALYSIS));
  EXPECT_TRUE(io().identity(UNIT_ANALYSIS).valid);
  try {
    writeLayout(io(), UNIT_ANALYSIS, "(I2)", {std::string_view("not an integer")});
    ADD_FAILURE();
  } catch (const Stopped&) {
  }
  const std::string e = err();
  EXPECT_NE(e.find("(unit = 3, file = '" + ana.string() + "')\n"), std::string::npos) << e;
  EXPECT_NE(e.find("\nThe report for '" + ana.string() + "' was not stored; that file is as it was.\n"),
            std::string::npos)
      << e;
  EXPECT_EQ(e.find("The report for '" + dim.string()), std::string::npos) << e;
  EXPECT_EQ(read(ana), "earlier");
  EXPECT_EQ(read(dim), " dimensions\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  fs::remove_all(dir);
}

TEST(NearestInteger, HalvesAwayFromZeroAndOutOfRange) {
  EXPECT_EQ(nearestInteger(1.49f), 1);
  EXPECT_EQ(nearestInteger(1.5f), 2);
  EXPECT_EQ(nearestInteger(2.5f), 3);
  EXPECT_EQ(nearestInteger(-2.5f), -3);
  EXPECT_EQ(nearestInteger(0.5f), 1);
  EXPECT_EQ(nearestInteger(std::numeric_limits<float>::quiet_NaN()), -2147483647 - 1);
  EXPECT_EQ(nearestInteger(3e9f), -2147483647 - 1);
  EXPECT_EQ(nearestInteger(-std::numeric_limits<float>::infinity()), -2147483647 - 1);
}

}  // namespace
}  // namespace quendrix

namespace quendrix {
namespace {

// Two runs' channels in one process: each has its own console, open line, file units and stop.
TEST(TextChannels, TwoRunsInOneProcessNeverMeet) {
  struct Memory {
    char* buf = nullptr;
    std::size_t len = 0;
    std::FILE* fp = open_memstream(&buf, &len);
    std::string text() {
      std::fflush(fp);
      return std::string(buf, len);
    }
    ~Memory() {
      std::fclose(fp);
      std::free(buf);
    }
  };
  std::string inputA = "7\n", inputB = "";
  std::FILE* inA = fmemopen(inputA.data(), inputA.size(), "r");
  std::FILE* inB = std::fopen("/dev/null", "r");
  Memory outA, errA, outB, errB;
  auto fixed = [] { return DateTimeValues{{2013, 7, 4, 0, 9, 5, 3, 0}}; };
  {
    TextChannels a({inA, outA.fp, errA.fp}, StopPolicy::THROW, fixed);
    TextChannels b({inB, outB.fp, errB.fp}, StopPolicy::THROW);
    promptLayout(a, UNIT_CONSOLE_OUT, "(1X,'A = ')");
    writeLayout(b, UNIT_CONSOLE_OUT, "(1X,'b')");
    std::int32_t v = 0;
    readLayout(a, UNIT_CONSOLE_IN, "(I2)", {&v});
    EXPECT_EQ(v, 7);
    writeLayout(a, UNIT_CONSOLE_OUT, "(/,1X,'done')");
    EXPECT_EQ(a.dateAndTime().values[0], 2013);

    const auto path = std::filesystem::temp_directory_path() / ("channels-" + std::to_string(::getpid()) + ".txt");
    a.open(UNIT_DIMENSIONAL, path.string(), OpenMode::REPLACE);
    EXPECT_TRUE(a.connected(UNIT_DIMENSIONAL));
    EXPECT_FALSE(b.connected(UNIT_DIMENSIONAL));

    // b's stop (the end of its input) says nothing of a's report, which a still finishes.
    EXPECT_THROW(readLayout(b, UNIT_CONSOLE_IN, "(I2)", {&v}), RunStopped);
    writeLayout(a, UNIT_DIMENSIONAL, "(1X,'kept')");
    a.endFile(UNIT_DIMENSIONAL);
    std::ifstream back(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), " kept\r\n");
    std::filesystem::remove(path);
  }
  EXPECT_EQ(outA.text(), " A = \r\n done\r\n");
  EXPECT_EQ(errA.text(), "");
  EXPECT_EQ(outB.text(), " b\r\n");
  const std::string e = errB.text();
  EXPECT_EQ(e.substr(e.find('\n') + 1), "Quendrix run-time error: End of file\n");
  std::fclose(inA);
  std::fclose(inB);
}

}  // namespace
}  // namespace quendrix
