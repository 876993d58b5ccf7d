// The command line of quendrix-em: its folder, --report, --python and --svg, read by the program's
// own parser before it looks at any folder.
//
// Input: the argument words, separated by 0x00. An argument list that asks for --help (or -h)
// is skipped: the program prints its help instead.
//
// Properties:
//  - the parse returns or throws OptionError; any other exception, a crash, a hang or a sanitizer
//    finding is a fault;
//  - a refusal names its option and says what is wrong, with no raw control character in either;
//  - an accepted command line names exactly one folder, not empty and not an option ("-" alone
//    is a folder), which is one of the words given; --python and --svg, when given, are not empty
//    and hold the value of their last appearance; --report is set exactly when it is among the
//    words (not as the value of --python or --svg).
#include <cstdint>
#include <string>
#include <vector>

#include "em/program.h"
#include "fuzz_common.h"
#include "fuzz_options.h"

namespace {

using namespace quendrix_fuzz;
using namespace quendrix;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  const std::vector<std::string> args = argumentWords(in);
  if (cli::helpRequested(args)) return 0;

  em::EmArguments given;
  if (!parsedOrRefused(args, [&] { given = em::parseEmArguments(args); })) return 0;
  const std::string ctx = "accepted " + shownArguments(args);

  // The reference reading: --python and --svg take the next word or their =VALUE, --report
  // stands alone, every other word is the folder.
  bool report = false;
  std::optional<std::string> python, svg;
  std::vector<std::string> folders;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--report") report = true;
    else if (a == "--python" && i + 1 < args.size()) python = args[++i];
    else if (a.rfind("--python=", 0) == 0) python = a.substr(9);
    else if (a == "--svg" && i + 1 < args.size()) svg = args[++i];
    else if (a.rfind("--svg=", 0) == 0) svg = a.substr(6);
    else folders.push_back(a);
  }
  FUZZ_CHECK(folders.size() == 1, ctx + ": " + std::to_string(folders.size()) + " folders given, one taken");
  FUZZ_CHECK(given.dir == folders[0], ctx + ": the folder read is " + shown(given.dir));
  FUZZ_CHECK(!given.dir.empty() && (given.dir == "-" || given.dir[0] != '-'), ctx + ": the folder " + shown(given.dir));
  FUZZ_CHECK(given.report == report, ctx + ": --report read wrong");
  FUZZ_CHECK(given.python == python && (!python || !python->empty()), ctx + ": --python read wrong");
  FUZZ_CHECK(given.svg == svg && (!svg || !svg->empty()), ctx + ": --svg read wrong");
  return 0;
}
