// The command-line layer on its own: the scanner of the tools' arguments, the readers of option
// values, the temporaries and their registry, the reading of outside files, the Touchstone writer
// and the SVG page.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include "cli/files.h"
#include "cli/options.h"
#include "cli/svg_elements.h"
#include "cli/touchstone.h"

namespace quendrix::cli {
namespace {

namespace fs = std::filesystem;
using Kind = Argument::Kind;
using Fault = Argument::Fault;

const KnownOption KNOWN[] = {{"--f0", true, 1}, {"--seed", true, 2}, {"--microstrip", false, 1}, {"--mm", false, 3}};

// What the scanner makes of an argument list, case by case: kinds, faults, values, and which
// words a valued option takes.
TEST(Scanner, TellsOptionsOperandsAndTheirFaults) {
  const struct {
    std::vector<std::string> args;
    std::vector<Kind> kinds;
    std::vector<Fault> faults;
    std::vector<std::string> values;  // of each argument ("" where none)
  } cases[] = {
      {{"--f0", "3000"}, {Kind::OPTION}, {Fault::NONE}, {"3000"}},
      {{"--f0=3000"}, {Kind::OPTION}, {Fault::NONE}, {"3000"}},
      {{"--f0="}, {Kind::OPTION}, {Fault::NONE}, {""}},
      // A valued option takes the next word whatever it looks like.
      {{"--f0", "--microstrip"}, {Kind::OPTION}, {Fault::NONE}, {"--microstrip"}},
      {{"--f0"}, {Kind::OPTION}, {Fault::NEEDS_VALUE}, {""}},
      {{"--microstrip=1", "x"}, {Kind::OPTION, Kind::OPERAND}, {Fault::TAKES_NO_VALUE, Fault::NONE}, {"", ""}},
      {{"--bogus", "3000"}, {Kind::UNKNOWN, Kind::OPERAND}, {Fault::NONE, Fault::NONE}, {"", ""}},
      {{"--bogus=3"}, {Kind::UNKNOWN}, {Fault::NONE}, {""}},
      // A lone "--", a single dash and a word are operands; "---" is an unknown option.
      {{"--", "-x", "-", "---"}, {Kind::OPERAND, Kind::OPERAND, Kind::OPERAND, Kind::UNKNOWN},
       {Fault::NONE, Fault::NONE, Fault::NONE, Fault::NONE}, {"", "", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const std::vector<Argument> a = scanArguments(c.args, KNOWN);
    ASSERT_EQ(a.size(), c.kinds.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].kind, c.kinds[i]) << i;
      EXPECT_EQ(a[i].fault, c.faults[i]) << i;
      EXPECT_EQ(a[i].value, c.values[i]) << i;
    }
  }
}

TEST(Scanner, GivenOptionsTakeTheLastOfAGroupAndKeepTheOrderOfAll) {
  const std::vector<Argument> a = scanArguments({"--f0", "1", "--seed", "7", "--f0=2", "--mm"}, KNOWN);
  const GivenOptions design(a, [](const Argument& x) { return x.kind == Kind::OPTION && x.option->group == 1; });
  EXPECT_TRUE(design.has("--f0"));
  EXPECT_FALSE(design.has("--seed"));  // another group's
  EXPECT_EQ(design.value("--f0"), "2");
  EXPECT_EQ(design.values("--f0"), (std::vector<std::string>{"1", "2"}));
}

TEST(Scanner, FaultsInTheToolsWords) {
  const struct {
    std::vector<std::string> args;
    std::string option, what;
  } cases[] = {{{"x"}, "x", "unexpected argument"},
               {{"--bogus=1"}, "--bogus", "unknown option (see --help)"},
               {{"--microstrip=yes"}, "--microstrip", "takes no value"},
               {{"--f0"}, "--f0", "needs a value"}};
  for (const auto& c : cases) {
    const std::vector<Argument> a = scanArguments(c.args, KNOWN);
    try {
      throwIfAtFault(a.front());
      ADD_FAILURE() << c.option;
    } catch (const OptionError& e) {
      EXPECT_EQ(e.option, c.option);
      EXPECT_EQ(e.what, c.what);
    }
  }
  EXPECT_NO_THROW(throwIfAtFault(scanArguments({"--f0", "1"}, KNOWN).front()));
}

// An error names what was typed with its control characters as \xNN, the rest (backslashes and
// UTF-8 included) byte for byte, so that the error stays one line that the terminal only shows.
TEST(OptionErrors, ControlCharactersAreShownEscaped) {
  const struct {
    std::string typed, shown;
  } cases[] = {{"plain", "plain"},
               {"a\nb", "a\\x0Ab"},
               {"\x1b[2J", "\\x1B[2J"},
               {std::string("nul\0x", 5), "nul\\x00x"},
               {"del\x7f", "del\\x7F"},
               {"tab\there\r", "tab\\x09here\\x0D"},
               {"back\\slash \xc3\xa9", "back\\slash \xc3\xa9"}};
  for (const auto& c : cases) {
    EXPECT_EQ(escapedControls(c.typed), c.shown);
    const OptionError e{"--f0" + c.typed, "'" + c.typed + "' is not a number"};
    EXPECT_EQ(e.option, "--f0" + c.shown);
    EXPECT_EQ(e.what, "'" + c.shown + "' is not a number");
  }
  // Built from an escaped error, an error is not escaped again.
  const OptionError first{"--load", "'\x01' is not a number"};
  EXPECT_EQ(OptionError("--load", first.what + " (give ohms)").what, "'\\x01' is not a number (give ohms)");
}

TEST(Values, RealsAsTypedAndFinite) {
  const struct {
    const char* text;
    std::optional<double> x;
  } cases[] = {{"3000", 3000.0}, {"+2.5", 2.5},       {"-1e-3", -1e-3}, {"0x10", std::nullopt},
               {"", std::nullopt}, {"+", std::nullopt}, {" 1", std::nullopt}, {"1 ", std::nullopt},
               {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e400", std::nullopt}, {"1,5", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(finiteNumber(c.text), c.x) << c.text;
  EXPECT_THROW(realValue("--f0", "x"), OptionError);
}

TEST(Values, WholeNumbersSayWhenTheyAreOutOfRange) {
  bool outOfRange = false;
  EXPECT_EQ(wholeNumber<int>("+40", &outOfRange), 40);
  EXPECT_EQ(wholeNumber<int>("-3"), -3);
  EXPECT_EQ(wholeNumber<int>("3.5"), std::nullopt);
  EXPECT_EQ(wholeNumber<std::uint64_t>("-1", &outOfRange), std::nullopt);
  EXPECT_FALSE(outOfRange);
  EXPECT_EQ(wholeNumber<std::uint64_t>("18446744073709551616", &outOfRange), std::nullopt);
  EXPECT_TRUE(outOfRange);
  EXPECT_EQ(wholeNumber<std::uint64_t>("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
}

// A scratch folder, removed with everything in it.
struct Folder {
  fs::path dir = fs::temp_directory_path() / ("cli-test-" + std::to_string(::getpid()));
  Folder() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Folder() { fs::remove_all(dir); }
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(dir)) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
  }
};

TEST(Temporaries, NamedBesideTheTargetAndKeepTheReplacedFilesPermissions) {
  Folder f;
  const std::string target = (f.dir / "out").string();
  { std::ofstream(target) << "earlier"; }
  ::chmod(target.c_str(), 0640);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  Temporary t = createTemporary(target, &st, "", true);
  ASSERT_GE(t.fd, 0);
  ::close(t.fd);
  const std::string prefix = target + ".partial-" + std::to_string(::getpid()) + "-";
  EXPECT_EQ(t.path.rfind(prefix, 0), 0u) << t.path;
  EXPECT_EQ(t.path.find_first_not_of("0123456789", prefix.size()), std::string::npos) << t.path;
  EXPECT_GE(t.slot, 0);
  struct stat made {};
  ASSERT_EQ(::stat(t.path.c_str(), &made), 0);
  EXPECT_EQ(made.st_mode & 07777, 0640u);
  discardTemporary(t);
  EXPECT_EQ(f.names(), std::vector<std::string>{"out"});
  EXPECT_EQ(t.slot, -1);
}

// A target whose name is near the file system's limit (254 bytes, legal) has a temporary whose
// own name is cut to fit beside it: created, unique for two targets that share the beginning,
// and gone with nothing left when discarded.
TEST(Temporaries, ForANameNearTheLimitFitBesideTheTarget) {
  Folder f;
  const std::string a = (f.dir / (std::string(253, 'n') + "a")).string();
  const std::string b = (f.dir / (std::string(253, 'n') + "b")).string();
  Temporary ta = createTemporary(a, nullptr, "", true), tb = createTemporary(b, nullptr, "", true);
  ASSERT_GE(ta.fd, 0) << std::strerror(errno);
  ASSERT_GE(tb.fd, 0) << std::strerror(errno);
  ::close(ta.fd);
  ::close(tb.fd);
  for (const Temporary* t : {&ta, &tb}) {
    const fs::path p(t->path);
    EXPECT_EQ(p.parent_path(), f.dir);
    EXPECT_LE(p.filename().string().size(), static_cast<std::size_t>(NAME_MAX));
    EXPECT_EQ(p.filename().string().rfind(std::string(200, 'n'), 0), 0u);
    EXPECT_NE(p.filename().string().find(".partial-" + std::to_string(::getpid()) + "-"), std::string::npos);
  }
  EXPECT_NE(ta.path, tb.path);
  discardTemporary(ta);
  discardTemporary(tb);
  EXPECT_TRUE(f.names().empty());
  // A short name keeps the whole of itself.
  EXPECT_EQ(temporaryName("dir/out", 7), "dir/out.partial-" + std::to_string(::getpid()) + "-7");
}

TEST(Temporaries, TwoForOneTargetHaveNamesOfTheirOwn) {
  Folder f;
  const std::string target = (f.dir / "out").string();
  Temporary a = createTemporary(target, nullptr, "", true), b = createTemporary(target, nullptr, "", true);
  ASSERT_GE(a.fd, 0);
  ASSERT_GE(b.fd, 0);
  EXPECT_NE(a.path, b.path);
  ::close(a.fd);
  ::close(b.fd);
  discardTemporary(a);
  discardTemporary(b);
  EXPECT_TRUE(f.names().empty());
}

TEST(Temporaries, TheRegistryRefusesWhenFullAndAReleasedSlotServesAgain) {
  std::vector<int> slots;
  for (int i = 0; i < 1000; ++i) {
    const int s = claimTemporary("/nonexistent/t" + std::to_string(i), "");
    if (s < 0) break;
    slots.push_back(s);
  }
  ASSERT_FALSE(slots.empty());
  ASSERT_LT(slots.size(), 1000u);  // it is bounded: a handler may only read what never moves
  EXPECT_EQ(claimTemporary("/nonexistent/more", ""), -1);
  Folder f;
  const Temporary refused = createTemporary((f.dir / "out").string(), nullptr, "", true);
  EXPECT_EQ(refused.fd, -1);
  EXPECT_TRUE(f.names().empty());  // with no slot, nothing is created
  releaseTemporary(slots.back());
  slots.back() = claimTemporary("/nonexistent/again", "");
  EXPECT_GE(slots.back(), 0);
  for (const int s : slots) releaseTemporary(s);
  EXPECT_EQ(claimTemporary(std::string(5000, 'x'), ""), -1);  // a name too long to hold
}

// A stop signal removes every temporary still claimed, writes its notice, and the process still
// ends by the signal.
TEST(Temporaries, AStopSignalRemovesThemAndSaysSo) {
  Folder f;
  const std::string target = (f.dir / "report.txt").string();
  const std::string err = (f.dir / "stderr").string();
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDERR_FILENO);
    removeTemporariesOnSignals();
    Temporary t = createTemporary(target, nullptr, "not stored\n", true);
    if (t.fd < 0) ::_exit(3);
    ::raise(SIGTERM);
    ::_exit(4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(f.names(), std::vector<std::string>{"stderr"});
  std::ifstream in(err);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "not stored\n");
}

// Only a regular file within the bound is read, and nothing else waits or takes memory: a FIFO
// without a writer, a device without end, a folder, a missing file, one over the bound.
TEST(Reading, OnlyARegularFileWithinTheBound) {
  Folder f;
  const std::string dir = f.dir.string();
  { std::ofstream(dir + "/ten") << "0123456789"; }
  { std::ofstream(dir + "/empty"); }
  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0666), 0);
  fs::create_directory(dir + "/folder");
  fs::create_symlink("/dev/zero", dir + "/zero");
  using F = FileText::Fault;
  const struct {
    std::string name;
    std::size_t bound;
    F fault;
    std::string text, words;
  } cases[] = {
      {"ten", 10, F::NONE, "0123456789", ""},
      {"empty", 10, F::NONE, "", ""},
      {"ten", 9, F::TOO_LARGE, "", "it is larger than 9 bytes"},
      {"fifo", 10, F::NOT_REGULAR, "", "it is a FIFO, not a regular file"},
      {"zero", 10, F::NOT_REGULAR, "", "it is a character device, not a regular file"},
      {"folder", 10, F::SYSTEM, "", std::strerror(EISDIR)},
      {"missing", 10, F::SYSTEM, "", std::strerror(ENOENT)},
  };
  for (const auto& c : cases) {
    const FileText t = readRegularFile(dir + "/" + c.name, c.bound);
    EXPECT_EQ(t.fault, c.fault) << c.name;
    EXPECT_EQ(t.text, c.text) << c.name;
    EXPECT_EQ(readFault(t, c.bound), c.words) << c.name;
  }
}

TEST(Touchstone, LinesAsEveryToolWritesThem) {
  EXPECT_EQ(touchstoneHeader("50"),
            "# MHz S DB R 50\n! f_MHz S11_dB S11_deg S21_dB S21_deg S12_dB S12_deg S22_dB S22_deg\n");
  const TouchstoneRow r{3000.5, {-20.123456789, -0.1, -0.1, -300}, {180, -45.25, -45.25, 0}};
  EXPECT_EQ(touchstoneRow(r), "3000.500000 -20.12345679 180.000000 -0.10000000 -45.250000 -0.10000000 -45.250000 "
                              "-300.00000000 0.000000\n");
}

TEST(SvgPage, PlotAreaMapsAndClampsAndTheAxisEndsOnTenDecibels) {
  const svg::PlotArea a{0, 1000, -60, 5, 80, 770, 70, 520};
  EXPECT_DOUBLE_EQ(a.x(0), 80);
  EXPECT_DOUBLE_EQ(a.x(1000), 770);
  EXPECT_DOUBLE_EQ(a.y(5), 70);
  EXPECT_DOUBLE_EQ(a.y(-60), 520);
  EXPECT_DOUBLE_EQ(a.y(-500), 520);  // below the axis: drawn at its end
  EXPECT_DOUBLE_EQ(a.y(40), 70);
  const struct {
    double deepest, end;
  } ends[] = {{0, -10}, {-3, -10}, {-10, -10}, {-10.5, -20}, {-79, -80}, {-300, -80}};
  for (const auto& e : ends) EXPECT_EQ(svg::levelAxisEnd(e.deepest, -80), e.end) << e.deepest;
  const std::string page = svg::pageStart(960, 600, "T");
  EXPECT_EQ(page.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
  EXPECT_NE(page.find("viewBox=\"0 0 960 600\""), std::string::npos);
  EXPECT_NE(page.find("<title>T</title>"), std::string::npos);
}

}  // namespace
}  // namespace quendrix::cli
