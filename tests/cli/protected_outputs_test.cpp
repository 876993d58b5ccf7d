// The tools as built: no output takes the place of the file standard output goes to, or of the
// defaults file (there or not yet, named or behind a link). The run is refused with status 2 and
// writes nothing.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> filesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) names.insert(e.path().lexically_relative(dir).string());
  return names;
}

struct Case {
  const char* what;
  const char* setUp;    // shell commands run first in the folder ("" for none); $R $L $E the programs
  const char* run;      // the run refused, its standard output redirected as written
  const char* target;   // the file the run must leave as it was
};

TEST(ProtectedOutputs, AreRefusedWithNothingWritten) {
  const Case cases[] = {
      {"a plot onto standard output's file", "", "$R --points 5 --svg out.txt > out.txt", "out.txt"},
      {"a Touchstone file onto standard output's file", "", "$R --points 5 --touchstone t > t-cristal.s2p",
       "t-cristal.s2p"},
      {"the study's boards onto standard output's file", "",
       "$R --microstrip --points 5 --monte-carlo 2 --samples s.csv > s.csv", "s.csv"},
      {"a Gerber file onto the table's file", "", "$L --microstrip --table --prefix x > x-cristal.gbr", "x-cristal.gbr"},
      {"a full-wave result onto the report's file", "$L --microstrip --openems em",
       "$E --report em > em/cristal/em.s2p", "em/cristal/em.s2p"},
      {"a full-wave plot onto the report's file", "$L --microstrip --openems em",
       "$E --report em > em/matthaei/em.svg", "em/matthaei/em.svg"},
      {"the full-wave check's plot onto the report's file", "$L --microstrip --openems em",
       "$E --report em --svg p.svg > p.svg", "p.svg"},
      {"the full-wave check's plot onto the defaults file", "cp \"$DEF\" . && $L --microstrip --openems em",
       "$E --report --svg Quendrix.DEF em", "Quendrix.DEF"},
      {"a plot onto the defaults file", "cp \"$DEF\" .", "$R --points 5 --svg Quendrix.DEF", "Quendrix.DEF"},
      {"a plot onto a link to the defaults file", "cp \"$DEF\" . && ln -s Quendrix.DEF plot.svg",
       "$R --points 5 --svg plot.svg", "Quendrix.DEF"},
      {"the study's boards where the defaults file would be read", "",
       "$R --microstrip --points 5 --monte-carlo 2 --samples ./Quendrix.DEF", "Quendrix.DEF"},
      {"the artwork through a link to where the defaults file would be read", "ln -s Quendrix.DEF x-matthaei.dxf",
       "$L --microstrip --prefix x", "Quendrix.DEF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = fs::temp_directory_path() / ("protected-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string env = "cd '" + dir.string() + "' && R='" QUENDRIX_RESPONSE_BINARY "' L='" QUENDRIX_LAYOUT_BINARY
                            "' E='" QUENDRIX_EM_BINARY "' DEF='" QUENDRIX_SOURCE_DIR "/Quendrix.DEF' && ";
    if (*c.setUp != '\0') {
      ASSERT_EQ(std::system((env + c.setUp + " > /dev/null 2>&1").c_str()), 0);
    }
    const fs::path target = dir / c.target;
    const bool existed = fs::exists(target);
    const std::string before = existed ? readFile(target) : "";
    const std::set<std::string> filesBefore = filesIn(dir);
    const int status = std::system((env + "{ " + c.run + "; } 2> .stderr").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::string err = readFile(dir / ".stderr");
    EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
    // Standard output's file is emptied by the shell that redirects to it, not by the program.
    if (std::string(c.run).find(std::string("> ") + c.target) == std::string::npos) {
      EXPECT_EQ(fs::exists(target), existed);
      if (existed) {
        EXPECT_EQ(readFile(target), before);
      }
    }
    std::set<std::string> after = filesIn(dir);
    after.erase(".stderr");
    for (const std::string& n : after) {
      EXPECT_TRUE(filesBefore.count(n) != 0 || n == c.target) << n << " was written";
    }
    fs::remove_all(dir);
  }
}

}  // namespace
