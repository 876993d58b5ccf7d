// The program driver: loads the defaults, then runs design after design from the two
// operation menus until the user ends the run.
#include "quendrix/banner.h"
#include "quendrix/conversation.h"

namespace quendrix {

DesignStamp takeDesignStamp(const TextChannels& io) {
  const DateTimeValues dt = io.dateAndTime();
  return DesignStamp{dt.values[1], dt.values[2], dt.values[0], dt.values[4], dt.values[5], dt.values[6]};
}

namespace {

void bannerAndIntroduction(TextChannels& io, const DesignStamp& st) {
  // Three line ends: two here and the one that ends the write. After a menu prompt the first of
  // them closes the prompt's line.
  writeLayout(io, UNIT_CONSOLE_OUT, "(//)");
  writeLayout(io, UNIT_CONSOLE_OUT, MAKERS_NOTICE);
  writeLayout(io, UNIT_CONSOLE_OUT, "(14X,'  RF/Microwave Computer-Aided Engineering Software.')");
  writeLayout(io, UNIT_CONSOLE_OUT,
              "(9X,'Program: Quendrix (v. 1.0)      Date:',I2,'/',I2,'/',I4,' at ',I2,':',I2,':',I2,'Hours',/)",
              {st.imon, st.iday, st.iyr, st.ihr, st.imin, st.isec});
  writeLayout(io, UNIT_CONSOLE_OUT,
              "(/,1X, 'This program performs Electrical SYNTHESIS, Dimensional SYNTHESIS and',/,1X, 'Frequency "
              "ANALYSIS of Wideband Bandpass Filters which are realized by',/,1X, 'Quarter-wavelength Short-Circuit "
              "Stubs separated by Quarter-Wavelength',/,1X, 'Connecting Lines, exhibiting a Tchebyscheff or "
              "Butterworth response across',/,1X, 'its passband frequencies, with construction in Microstrip or "
              "Stripline.',//,1X, 'Please enter the following Design Data:')");
}

std::int32_t menuAnswer(TextChannels& io) {
  std::int32_t ltype = 0;
  promptLayout(io, UNIT_CONSOLE_OUT, "(6X,'OPERATION selected = ')");
  readLayout(io, UNIT_CONSOLE_IN, "(I2)", {&ltype});
  return ltype;
}

}  // namespace

int quendrix(Run& run) {
  TextChannels& io = run.io;
  // A damaged defaults file: its message is out, nothing was designed, and a script must not
  // take that for success.
  if (!loadDefaults(run.defaults, run.sink)) return 1;

  for (;;) {
    // Top of a design: every answer starts again from the defaults file.
    run.stamp = takeDesignStamp(io);
    bannerAndIntroduction(io, run.stamp);
    electricalDialogue(io, run.defaults, run.fs);
    run.ed = ElectricalDesign{};
    electricalStep(run.fs, run.stamp, run.sink, run.ed, run.defaults);

    writeLayout(io, UNIT_CONSOLE_OUT,
                "(/,5X, 'SYNTHESIS of the Distributed Electrical Circuit for your Filter completed.',/,5X, 'Select "
                "the next OPERATION:',/,11X, '1. Synthesize Physical DIMENSIONS for your Bandpass Filter.',/,11X, '2. "
                "Design a NEW Wideband Bandpass Filter.',/,10X, '*3. EXIT to operating system.')");
    std::int32_t ltype = menuAnswer(io);
    if (ltype == 2) continue;
    if (ltype != 1) return 0;

    // Dimensional passes, as often as the user re-runs them, each followed by as many frequency
    // analyses of the filter as dimensioned as the user asks for.
    bool dimension = true;
    for (;;) {
      if (dimension) {
        dimensionalStep(run.fs, run.stamp, run.sink, run.ed, run.defaults, run.c, run.dd, run.searches, run.rows);
      } else {
        analysisStep(run.fs, run.stamp, run.sink, run.ed, run.defaults, run.c, run.rows);
      }
      writeLayout(io, UNIT_CONSOLE_OUT,
                  "(/,6X, 'Dimensional SYNTHESIS of your Wideband Bandpass Filter completed.',/,6X, 'Select the next "
                  "OPERATION:',/,11X, '1. Perform a Frequency ANALYSIS of your Wideband Filter.',/,11X, '2. Design a "
                  "NEW Wideband Bandpass Filter.',/,11X, '3. Change Physical DIMENSIONS and Re-run.',/,10X, '*4. EXIT "
                  "to operating system.')");
      ltype = menuAnswer(io);
      if (ltype != 1 && ltype != 3) break;
      dimension = ltype == 3;
    }
    if (ltype != 2) return 0;
  }
}

}  // namespace quendrix
