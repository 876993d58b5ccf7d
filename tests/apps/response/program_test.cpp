// End-to-end tests of build/quendrix-response: run in a fresh folder, its standard output, standard
// error, exit status and the files it leaves.
#include <sys/stat.h>

#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "file_readers.h"
#include "program_runs.h"

namespace quendrix::circuit::testing {
namespace {

std::size_t lineCount(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')); }

const std::string SHIPPED_DEFAULTS = readFile(fs::path(QUENDRIX_SOURCE_DIR) / "Quendrix.DEF");

// Without options and without a defaults file: the worked example over 0 to 2 f0 in 401 points,
// on standard output only; with the shipped defaults file in the folder, the very same bytes.
TEST(Program, DefaultRunIsTheWorkedExampleTableWithOrWithoutTheDefaultsFile) {
  Folder bare;
  const Result r = run(bare, {});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(lineCount(r.out), 2u + 401u);
  EXPECT_EQ(r.out.rfind("# quendrix-response: Tchebyscheff 0.100 dB, N = 5, f0 = 3000 MHz, band 2550 to 3450 MHz, z0 = 50 "
                        "ohms, ideal TEM lines; port 1 in z0, port 2 in z0\n",
                        0),
            0u);
  EXPECT_TRUE(bare.files().empty());

  Folder withFile;
  withFile.write("Quendrix.DEF", SHIPPED_DEFAULTS);
  const Result d = run(withFile, {});
  EXPECT_EQ(d.status, 0);
  EXPECT_EQ(d.out, r.out);
  EXPECT_EQ(withFile.files(), std::set<std::string>{"Quendrix.DEF"});
}

// A defaults file in the working folder supplies the missing values: here a 2000 MHz,
// Butterworth, N = 3 design, swept by default to 2 f0 = 4000 MHz.
TEST(Program, DefaultsFileSuppliesMissingValues) {
  Folder f;
  std::string def = SHIPPED_DEFAULTS;
  def.replace(def.find("3000."), 5, "2000.");
  def.replace(def.find("900."), 4, "600.");
  def.replace(def.find("1.            Response"), 2, "2.");
  def.replace(def.find("5.            Number"), 2, "3.");
  f.write("Quendrix.DEF", def);
  const Result r = run(f, {"--points", "3"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Butterworth 3.000 dB, N = 3, f0 = 2000 MHz, band 1700 to 2300 MHz"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n   4000.0000 "), std::string::npos) << r.out;
}

// A damaged defaults file is refused with one line naming the entry and showing what its line
// holds, exit status 2, and nothing on standard output. Where the entry is refused only for what
// earlier entries hold, or for a line missing above it, the line says enough to find the one at
// fault.
TEST(Program, DamagedDefaultsFileNamesTheEntry) {
  const std::string shipped = SHIPPED_DEFAULTS;
  std::string bad = shipped;
  bad.replace(bad.find("3000."), 5, "abc  ");
  std::string inside = shipped;
  inside.replace(inside.find("3600."), 5, "3000.");
  const std::string truncated = shipped.substr(0, shipped.find("50.           System"));
  // Values beyond single precision, or infinite, pass the loader's "above zero" tests.
  std::string hugeFo = shipped;
  hugeFo.replace(hugeFo.find("3000."), 5, "1e39 ");
  std::string infiniteBw = shipped;  // would fail the skirt test on line 6 first
  infiniteBw.replace(infiniteBw.find("900."), 4, "inf ");
  std::string infiniteEr = shipped;  // an entry this run does not use
  infiniteEr.replace(infiniteEr.find("2.2           Micro"), 3, "inf");
  // A bandwidth that takes the skirt frequency into the band: the skirt line is refused, and the
  // band of the two lines it is judged by is shown.
  std::string wideBand = shipped;
  wideBand.replace(wideBand.find("900. "), 5, "5000.");
  std::string thick = shipped;  // T as thick as H
  thick.replace(thick.find("0.0014        Micro"), 6, "0.031 ");
  // The ripple line deleted: every later entry moves up one line, and the first refused (line 10)
  // shows the words of line 11.
  std::string shifted = shipped;
  const std::size_t ripple = shifted.find("0.1           Passband");
  shifted.erase(ripple, shifted.find('\n', ripple) + 1 - ripple);
  const struct {
    std::string file, message;
  } cases[] = {
      {bad, "quendrix-response: Quendrix.DEF: line 2 (Fo.) is not valid: it reads 'abc           Fo: centre "
            "frequency, MHz'\n"},
      {inside, "quendrix-response: Quendrix.DEF: line 6 (Skirt Frequency.) is not valid: it reads '3000.         "
               "Skirt frequency, MHz', a skirt frequency in the band of lines 2 and 3 (2550 to 3450 MHz)\n"},
      {truncated, "quendrix-response: Quendrix.DEF: line 9 (System Impedance: Zo) is missing\n"},
      {"", "quendrix-response: Quendrix.DEF: line 1 (1st line.) is missing\n"},
      {hugeFo, "quendrix-response: Quendrix.DEF: line 2 (Fo.) is not valid: it reads '1e39          Fo: centre "
               "frequency, MHz'\n"},
      {infiniteBw, "quendrix-response: Quendrix.DEF: line 3 (Bandwidth.) is not valid: it reads 'inf           "
                   "Bandwidth, MHz'\n"},
      {infiniteEr, "quendrix-response: Quendrix.DEF: line 12 (Microstrip`s Er.) is not valid: it reads 'inf        "
                   "   Microstrip: relative dielectric constant Er'\n"},
      {wideBand, "quendrix-response: Quendrix.DEF: line 6 (Skirt Frequency.) is not valid: it reads '3600.       "
                 "  Skirt frequency, MHz', a skirt frequency in the band of lines 2 and 3 (500 to 5500 MHz)\n"},
      {thick, "quendrix-response: Quendrix.DEF: line 13 (Microstrip`s T.) is not valid: it reads '0.031         "
              "Microstrip: strip thickness T, inches', a strip not thinner than line 11's H (0.031 inches)\n"},
      {shifted, "quendrix-response: Quendrix.DEF: line 10 (ustrip or Stripline.) is not valid: it reads '0.031   "
                "      Microstrip: dielectric thickness H, inches'\n"},
  };
  for (const auto& c : cases) {
    Folder f;
    f.write("Quendrix.DEF", c.file);
    const Result r = run(f, {"--svg", "plot.svg"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(f.files(), std::set<std::string>{"Quendrix.DEF"});
  }
}

// A defaults file that is there but cannot be read is refused with the reason; a symbolic link
// to nothing is such a file, not an absent one.
TEST(Program, UnreadableDefaultsFileSaysWhy) {
  Folder folder;
  fs::create_directory(folder.dir / "Quendrix.DEF");
  const Result r = run(folder, {"--svg", "plot.svg"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "quendrix-response: Quendrix.DEF: cannot be read: Is a directory\n");
  EXPECT_EQ(r.out, "");

  Folder dangling;
  fs::create_symlink("gone.DEF", dangling.dir / "Quendrix.DEF");
  const Result d = run(dangling, {"--svg", "plot.svg"});
  EXPECT_EQ(d.status, 2);
  EXPECT_EQ(d.err,
            "quendrix-response: Quendrix.DEF: cannot be read: No such file or directory (a symbolic link to a missing "
            "file)\n");
  EXPECT_EQ(d.out, "");
  EXPECT_EQ(dangling.files(), std::set<std::string>{"Quendrix.DEF"});
}

// Only a regular file of at most 64 KiB is read as the defaults: a FIFO is refused at once (not
// waited on for a writer), a device without end is refused before a byte is read, and a file
// past the bound is refused whatever its lines, read no further than the bound. The shipped
// file padded to the bound with trailing comment lines is still read.
TEST(Program, DefaultsFileIsARegularFileOfBoundedSize) {
  const std::string program = "quendrix-response: Quendrix.DEF: ";
  Folder fifo;
  ASSERT_EQ(::mkfifo((fifo.dir / "Quendrix.DEF").c_str(), 0600), 0);
  const Result p = run(fifo, {});
  EXPECT_EQ(p.status, 2);
  EXPECT_EQ(p.err, program + "cannot be read: it is a FIFO, not a regular file\n");
  EXPECT_EQ(p.out, "");

  Folder device;
  fs::create_symlink("/dev/zero", device.dir / "Quendrix.DEF");
  const Result z = run(device, {});
  EXPECT_EQ(z.status, 2);
  EXPECT_EQ(z.err, program + "cannot be read: it is a character device, not a regular file\n");

  Folder large;
  large.write("Quendrix.DEF", std::string(65537, 'x'));
  const Result l = run(large, {});
  EXPECT_EQ(l.status, 2);
  EXPECT_EQ(l.err, program + "is larger than 65536 bytes: not a defaults file\n");
  EXPECT_EQ(l.out, "");

  Folder padded;
  std::string def = SHIPPED_DEFAULTS;
  while (def.size() + 20 <= 65536) def += "trailing comment  \n";
  def += std::string(65536 - def.size(), ' ');
  ASSERT_EQ(def.size(), 65536u);
  padded.write("Quendrix.DEF", def);
  Folder bare;
  const Result d = run(padded, {});
  EXPECT_EQ(d.status, 0) << d.err;
  EXPECT_EQ(d.out, run(bare, {}).out);
}

// Cristal's equations give strips of negative impedance for a wide band: the table says so in a
// comment line of its own, naming the method and its first such strip, and is analysed as it is;
// Matthaei's design of the same band, and the worked example, have no such line.
TEST(Program, NegativeImpedancesAreCautionedAgainst) {
  Folder f;
  const Result wide = run(f, {"--bw", "3000", "--points", "3"});
  ASSERT_EQ(wide.status, 0) << wide.err;
  EXPECT_EQ(wide.err, "");
  std::istringstream lines(wide.out);
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_EQ(second.rfind("# Cristal: caution: the Cristal design has a negative impedance for stub 2 (-", 0), 0u)
      << second;
  EXPECT_NE(second.find("cannot be built"), std::string::npos) << second;
  EXPECT_EQ(wide.out.find("Matthaei: caution"), std::string::npos);
  std::size_t comments = 0;
  EXPECT_EQ(readTable(wide.out, comments).size(), 3u);
  EXPECT_EQ(comments, 3u);
  EXPECT_EQ(run(f, {"--points", "3"}).out.find("caution"), std::string::npos);
}

// --help lists every option and exits 0, whatever else is on the line.
TEST(Program, HelpListsEveryOption) {
  Folder f;
  const Result r = run(f, {"--f0", "abc", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  for (const char* option : {"--f0", "--bw", "--response", "--ripple", "--n ", "--skirt", "--attenuation", "--z0",
                             "--microstrip", "--stripline", "--h ", "--er", "--t ", "--from", "--to", "--points",
                             "--touchstone", "--svg", "--load OHMS", "--load required", "--help", "g(N+1)*z0",
                             "R <z0>", "--tand TAN", "--rho RHO", "--roughness INCHES", "needs a strip thickness"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

// A bad option or value: one line on standard error naming it, exit status 2, nothing on standard
// output and no file written, even when files were asked for.
TEST(Program, ErrorsAreOneLineNamingTheOptionAndWriteNothing) {
  const struct {
    std::vector<std::string> args;
    std::string start;
  } cases[] = {
      {{"--f0", "abc"}, "quendrix-response: --f0: 'abc' is not a finite number"},
      {{"--bw=7000"}, "quendrix-response: --bw: "},
      {{"--n", "41"}, "quendrix-response: --n: 41 must be from 2 to 40"},
      {{"--skirt", "3000"}, "quendrix-response: --skirt: "},
      {{"--attenuation", "300"}, "quendrix-response: --attenuation: 300 dB at 3600 MHz needs 51 sections, more than 40"},
      {{"--er", "2"}, "quendrix-response: --er: needs --microstrip or --stripline"},
      {{"--points", "0"}, "quendrix-response: --points: "},
      {{"--to", "1e308"}, "quendrix-response: --to: 1e308 must be at most 1000000 MHz"},
      // Impedances out of single precision: from z0, or from a band too wide for any stub.
      {{"--z0", "3e38"}, "quendrix-response: --z0: the Cristal design has no finite impedance for line 1,2 with z0 = 3e+38"},
      {{"--z0", "1e-44"}, "quendrix-response: --z0: the Matthaei design has no finite impedance for stub 1 with z0 = "},
      {{"--bw", "5999.99"}, "quendrix-response: --bw: the Matthaei design has no finite impedance for stub 1"},
      {{"--wobble"}, "quendrix-response: --wobble: unknown option"},
      {{"--load", "-75"}, "quendrix-response: --load: -75 must be greater than 0 ohms, or 'required'"},
      {{"--load", "zload"}, "quendrix-response: --load: 'zload' is not a finite number (give ohms, or 'required')"},
      {{"--microstrip", "--z0", "1000"},
       "quendrix-response: --microstrip: Matthaei stub 1 (547.110 ohms) needs an unrealizable strip width"},
      {{"--tand", "0.001"}, "quendrix-response: --tand: needs --microstrip or --stripline (ideal lines have no losses)"},
      {{"--microstrip", "--rho", "-1"}, "quendrix-response: --rho: -1 must be 0 or more"},
      {{"--stripline", "--roughness", "1e999"}, "quendrix-response: --roughness: '1e999' is not a finite number"},
      {{"--touchstone", "missing-folder/bpf"}, "quendrix-response: --touchstone: cannot write missing-folder/bpf-matthaei.s2p"},
  };
  for (const auto& c : cases) {
    Folder f;
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--svg", "plot.svg"});
    if (c.start.find("--touchstone") == std::string::npos) args.insert(args.end(), {"--touchstone", "bpf"});
    const Result r = run(f, args);
    EXPECT_EQ(r.status, 2) << c.start;
    EXPECT_EQ(r.err.rfind(c.start, 0), 0u) << r.err;
    EXPECT_EQ(lineCount(r.err), 1u) << r.err;
    EXPECT_EQ(r.out, "") << c.start;  // not even the width syntheses' console message
    EXPECT_TRUE(f.files().empty()) << c.start;
  }
}

// Touchstone files and the plot are written whole, under their final names only, and agree with
// the table: with port 2 in z0 (the default) the Touchstone S21 is the table's at every frequency.
TEST(Program, WritesTouchstoneFilesAndThePlot) {
  Folder f;
  fs::create_directory(f.dir / "out");
  const Result r = run(f, {"--touchstone", "out/bpf", "--svg=out/plot.svg", "--microstrip", "--points", "201"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(f.files(), (std::set<std::string>{"out", "out/bpf-cristal.s2p", "out/bpf-matthaei.s2p", "out/plot.svg"}));
  std::size_t comments = 0;
  const auto table = readTable(r.out, comments);
  ASSERT_EQ(table.size(), 201u);
  for (const char* name : {"out/bpf-matthaei.s2p", "out/bpf-cristal.s2p"}) {
    const Touchstone t = readTouchstone(readFile(f.dir / name));
    EXPECT_EQ(t.error, "") << name;
    EXPECT_EQ(t.option, (std::vector<std::string>{"MHz", "S", "DB", "R", "50"})) << name;
    ASSERT_EQ(t.points.size(), 201u) << name;
    const std::size_t column = std::string(name).find("matthaei") != std::string::npos ? 1 : 6;
    for (std::size_t i = 0; i < table.size(); ++i) {
      EXPECT_NEAR(t.points[i].f, table[i][0], 1e-4);
      EXPECT_NEAR(t.points[i].v[2], table[i][column], 1e-4) << name << " " << table[i][0];
    }
  }
#ifdef QUENDRIX_HAVE_EXPAT
  const XmlDocument d = parseXml(readFile(f.dir / "out/plot.svg"));
  EXPECT_TRUE(d.wellFormed) << d.error;
#endif
}

// With losses the table has a third comment line saying which, and so do the Touchstone files and
// the plot; the response is the lossy one (below 0 dB at f0). Without them, or with every loss
// asked as 0, the table is the lossless one, byte for byte. A loss far beyond any material
// (tan_d 1e300) prints no NaN: the network passes nothing, shown at the -300 dB floor.
TEST(Program, LossesAreSaidInEveryOutput) {
  Folder f;
  const std::vector<std::string> design = {"--microstrip", "--from", "2900", "--to", "3100", "--points", "3"};
  std::vector<std::string> lossy = design;
  lossy.insert(lossy.end(), {"--tand", "0.0009", "--rho", "1", "--touchstone", "bpf", "--svg", "plot.svg"});
  const Result r = run(f, lossy);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string said = "losses: dielectric tan_d = 0.0009; conductors 1 x copper's resistivity (1.72e-08 ohm m), rms roughness 0 in";
  std::istringstream lines(r.out);
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_EQ(second, "# " + said);
  EXPECT_NE(readFile(f.dir / "bpf-matthaei.s2p").find("\n! " + said + "\n"), std::string::npos);
  EXPECT_NE(readFile(f.dir / "bpf-cristal.s2p").find("\n! " + said + "\n"), std::string::npos);
  EXPECT_NE(readFile(f.dir / "plot.svg").find(">" + said + "</text>"), std::string::npos);
  std::size_t comments = 0;
  const auto table = readTable(r.out, comments);
  EXPECT_EQ(comments, 3u);
  ASSERT_EQ(table.size(), 3u);
  EXPECT_LT(table[1][1], -0.2);  // Matthaei S21 at f0: about a quarter of a dB lost

  const Result plain = run(f, design);
  std::vector<std::string> zeros = design;
  zeros.insert(zeros.end(), {"--tand", "0", "--rho", "0", "--roughness", "0"});
  EXPECT_EQ(run(f, zeros).out, plain.out);
  EXPECT_EQ(plain.out.find("losses"), std::string::npos);

  std::vector<std::string> absurd = design;
  absurd.insert(absurd.end(), {"--tand", "1e300", "--rho", "1e300"});
  const Result a = run(f, absurd);
  EXPECT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out.find("nan"), std::string::npos) << a.out;
  EXPECT_EQ(a.out.find("inf"), std::string::npos) << a.out;
  EXPECT_NE(a.out.find("-300.0000"), std::string::npos) << a.out;
}

// The best conductors --rho takes, the roughest surface and the lossiest dielectric, over the
// whole range a sweep may take, in both media: every cell of the table and of the Touchstone
// files a number, never NaN or inf.
TEST(Program, ExtremeLossesAtTheSweepLimitsWriteOnlyNumbers) {
  const std::vector<std::vector<std::string>> cases = {
      {"--microstrip", "--rho", "1e-6", "--roughness", "1e300"},
      {"--stripline", "--rho", "1e-6", "--roughness", "1e-300"},
      {"--microstrip", "--rho", "1e-6", "--tand", "1e300"},
      {"--stripline", "--rho", "1e300", "--tand", "1e-300"},
  };
  for (const auto& losses : cases) {
    Folder f;
    std::vector<std::string> args = {"--from", "0", "--to", "1e6", "--points", "41", "--touchstone", "x"};
    args.insert(args.end(), losses.begin(), losses.end());
    const Result r = run(f, args);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& text :
         {r.out, readFile(f.dir / "x-matthaei.s2p"), readFile(f.dir / "x-cristal.s2p")}) {
      EXPECT_EQ(text.find("nan"), std::string::npos) << losses[2];
      EXPECT_EQ(text.find("inf"), std::string::npos) << losses[2];
    }
  }
}

// Stripline conductor loss needs a strip thickness: with --t 0 the loss line says so plainly and
// the conductors are lossless (with no dielectric loss either, the response is the lossless one).
TEST(Program, StriplineWithoutThicknessSaysItsConductorsAreLossless) {
  Folder f;
  const std::vector<std::string> design = {"--stripline", "--t", "0", "--points", "5"};
  std::vector<std::string> copper = design;
  copper.insert(copper.end(), {"--rho", "1", "--roughness", "0.0001"});
  const Result r = run(f, copper);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string second = r.out.substr(r.out.find('\n') + 1, r.out.find('\n', r.out.find('\n') + 1) - r.out.find('\n'));
  EXPECT_EQ(second,
            "# losses: lossless dielectric; lossless conductors: stripline conductor loss needs a strip thickness (--t "
            "above 0)\n");
  const std::string lossless = run(f, design).out;
  EXPECT_EQ(r.out.substr(r.out.find("#      f_MHz")), lossless.substr(lossless.find("#      f_MHz")));
}

// An existing file of the same name is replaced only when everything succeeds: neither a
// Touchstone prefix in a missing folder nor a plot name that is a folder leaves anything behind.
TEST(Program, FailedRunLeavesEarlierFilesAlone) {
  Folder f;
  f.write("plot.svg", "earlier");
  const Result r = run(f, {"--svg", "plot.svg", "--touchstone", "nowhere/bpf"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(readFile(f.dir / "plot.svg"), "earlier");
  EXPECT_EQ(f.files(), std::set<std::string>{"plot.svg"});

  Folder g;
  fs::create_directory(g.dir / "plot");
  const Result d = run(g, {"--touchstone", "bpf", "--svg", "plot"});
  EXPECT_EQ(d.status, 2);
  EXPECT_EQ(d.err, "quendrix-response: --svg: cannot write plot: it is a folder\n");
  EXPECT_EQ(g.files(), std::set<std::string>{"plot"});
}

}  // namespace
}  // namespace quendrix::circuit::testing
