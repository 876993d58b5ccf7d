// quendrix-em: the full-wave check of a Quendrix artwork with openEMS. See --help.
#include <string>
#include <vector>

#include "cli/files.h"
#include "em/program.h"

int main(int argc, char** argv) {
  (void)quendrix::cli::guardStandardStreams();
  return quendrix::em::emMain(std::vector<std::string>(argv + 1, argv + argc));
}
