// quendrix-response: the frequency response of a designed filter.
#include "analysis/program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "analysis/montecarlo_options.h"
#include "analysis/montecarlo_outputs.h"
#include "analysis/options.h"
#include "analysis/outputs.h"
#include "analysis/placement.h"
#include "analysis/study.h"
#include "design/defaults.h"

namespace quendrix::analysis {

namespace {

const std::string DEF_NAME(DEFAULTS_FILE);

// Why the defaults file cannot be opened for reading, as an errno value; 0 when it can.
int openError() {
  const int fd = ::open(DEF_NAME.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  int err = 0;
  if (::fstat(fd, &st) != 0) {
    err = errno;
  } else if (S_ISDIR(st.st_mode)) {
    err = EISDIR;
  }
  ::close(fd);
  return err;
}

// The records of an open file: lines ended by LF, CR or CR LF, the last one perhaps without its
// line end, as the conversation reads them.
class FileRecords {
 public:
  explicit FileRecords(std::FILE* fp) : fp_(fp) {}
  std::optional<std::string> operator()() const {
    int c = std::getc(fp_);
    if (c == EOF) {
      if (std::ferror(fp_) != 0) throw OptionError{DEF_NAME, std::string("cannot be read: ") + std::strerror(errno)};
      return std::nullopt;
    }
    std::string record;
    while (c != EOF && c != '\n' && c != '\r') {
      record += static_cast<char>(c);
      c = std::getc(fp_);
    }
    if (c == '\r') {
      const int next = std::getc(fp_);
      if (next != '\n' && next != EOF) std::ungetc(next, fp_);
    }
    return record;
  }

 private:
  std::FILE* fp_;
};

}  // namespace

Defaults responseDefaults() {
  struct stat st {};
  if (::lstat(DEF_NAME.c_str(), &st) != 0) {
    if (errno == ENOENT) return builtInDefaults();
    throw OptionError{DEF_NAME, std::string("cannot be read: ") + std::strerror(errno)};
  }
  // The name is there, if only as a symbolic link to nothing: it is a defaults file that must be read.
  if (const int err = openError(); err != 0) {
    const std::string dangling = S_ISLNK(st.st_mode) && err == ENOENT ? " (a symbolic link to a missing file)" : "";
    throw OptionError{DEF_NAME, std::string("cannot be read: ") + std::strerror(err) + dangling};
  }

  std::FILE* fp = std::fopen(DEF_NAME.c_str(), "rbe");
  if (fp == nullptr) throw OptionError{DEF_NAME, std::string("cannot be read: ") + std::strerror(errno)};
  DefaultsResult loaded;
  try {
    loaded = parseDefaults(FileRecords(fp));
  } catch (...) {
    std::fclose(fp);
    throw;
  }
  std::fclose(fp);

  if (loaded.fault) {
    const DefaultsFault& fault = *loaded.fault;
    const std::string label(trimTrailingBlanks(fault.var));
    throw OptionError{DEF_NAME, "line " + std::to_string(fault.line) + " (" + label + ") is " +
                                    (fault.ended ? "missing" : "not valid")};
  }
  return loaded.defaults;
}

int responseMain(const std::vector<std::string>& args) {
  if (helpRequested(args)) {
    return printHelp(helpText() + monteCarloHelp());
  }
  try {
    const Defaults d = responseDefaults();
    const MonteCarloOptions study = takeMonteCarloOptions(args);
    const Request r = parseRequest(study.rest, d);
    checkMonteCarloRequest(study.mc, r);
    const Study s = runStudy(r);
    const bool monteCarlo = study.mc.boards > 0;

    std::vector<Output> files;
    if (!r.touchstone.empty()) {
      for (std::size_t m = 0; m < s.circuits.size(); ++m)
        files.push_back({touchstoneName(r.touchstone, s.circuits[m].method), touchstoneFile(s, m), "--touchstone"});
    }
    std::string table;
    if (monteCarlo) {
      // The tolerance study in place of the table: its report, its envelope and its boards.
      const MonteCarloStudy mc = runMonteCarlo(s, study.mc, studyMask(s, study.mc, d), !r.svg.empty());
      if (!r.svg.empty()) files.push_back({r.svg, monteCarloSvg(s, mc), "--svg"});
      if (!study.mc.samples.empty()) files.push_back({study.mc.samples, monteCarloSamples(s, mc), "--samples"});
      table = monteCarloReport(s, mc);
    } else {
      if (!r.svg.empty()) files.push_back({r.svg, svgPlot(s), "--svg"});
      table = responseTable(s);
    }

    // The files wait under their temporary names until the table is out; a failure of either
    // leaves every earlier file as it was.
    Placement placement(std::move(files));
    writeStandardOutput(table);
    placement.complete();
    return 0;
  } catch (const OptionError& e) {
    std::fprintf(stderr, "quendrix-response: %s: %s\n", e.option.c_str(), e.what.c_str());
    return 2;
  }
}

}  // namespace quendrix::analysis
