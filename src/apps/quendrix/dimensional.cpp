// Dimensional step: the construction dialogue, then the strip widths and quarter-wave lengths of
// every stub and connecting line by both methods, computed in one pass and printed row by row.
#include "design/answers.h"
#include "quendrix/conversation.h"
#include "quendrix/unrealizable.h"

namespace quendrix {

namespace {

constexpr ReportKind KIND = ReportKind::DIMENSIONAL;

float answer(TextChannels& io, std::string_view prompt) {
  float temp = 0;
  promptLayout(io, UNIT_CONSOLE_OUT, prompt);
  readLayout(io, UNIT_CONSOLE_IN, "(F13.0)", {&temp});
  return temp;
}

void headerBlock(const ReportSink& sink, const FilterSpec& fs, const DesignStamp& st, const Construction& c) {
  reportTitle(sink, KIND, st);
  reportLine(sink, KIND, "(10X,'SYNTHESIS of physical DIMENSIONS from the Distributed Electrical')");
  reportLine(sink, KIND, "(10X,'Circuit for your Wideband Bandpass Filter results in the following')");
  reportLine(sink, KIND, "(10X,'design data:',/)");
  reportLine(sink, KIND, "(14X,'Response = ',A12,8X,'Ripple = ',F5.3,' dB')", {std::string_view(responseName(fs.response)), fs.ripple});
  reportLine(sink, KIND, "(14X,'H  = ',F6.4,' \"',12X,'Construction = ',A10)", {c.height, std::string_view(mediumName(c.medium))});
  reportLine(sink, KIND, "(14X,'T  = ',F6.4,' \"',12X,'# of Sections= ',I2)", {c.thick, fs.n});
  reportLine(sink, KIND, "(14X,'Er = ',F6.3,14X,'Center Freq. = ',F9.3,' MHz')", {c.er, fs.f0});
  reportLine(sink, KIND, "(14X,'Zo = ',F6.2,' Ohms',9X,'Bandwidth    = ',F9.3,' MHz')", {fs.z0, fs.bw});
}

void tableHeader(const ReportSink& sink) {
  reportLine(sink, KIND,
             "(/,6X, 'Two Short-Circuited Stubs, Inches *   Inter-Connecting Lines, Inches',/,6X, 'Stub  Per Matthaei  "
             " Per Cristal  * Line   Per Matthaei   Per Cristal',/,7X, 'K   Width  Length  Width  Length * K,K+1  "
             "Width  Length  Width  Length',/,6X, 71(1H-))");
}

}  // namespace

void dimensionalDialogue(TextChannels& io, const Defaults& d, Construction& c) {
  writeLayout(io, UNIT_CONSOLE_OUT,
              "(/,1X,'Please enter the following Dimensional Data:',/,7X, '*1: Microstrip Filter, or',/,8X, '2: "
              "Stripline Filter')");
  float temp = answer(io, "(11X,'Filter TYPE selected = ')");
  // 1 is microstrip, 2 stripline; any other answer takes the construction of the defaults file.
  c.medium = mediumOr(nearestInteger(temp), d.mediumdef);
  const bool microstrip = c.medium == Medium::microstrip;

  // Every answer that fails its test takes the default of the chosen construction.
  temp = answer(io, microstrip ? "(7X,'-Microstrip`s Dielectric Thickness (H), Inches = ')"
                           : "(7X,'-Stripline`s Ground Plane Spacing  (B), Inches = ')");
  c.height = positiveOr(temp, microstrip ? d.heightms : d.heightsl);
  temp = answer(io, "(7X,'-Substrate`s Relative Dielectric Constant (Er) = ')");
  c.er = permittivityOr(temp, microstrip ? d.erms : d.ersl);
  temp = answer(io, "(7X,'-Center Conductor`s Strip Thickness(T), Inches = ')");
  c.thick = positiveOr(temp, microstrip ? d.thickms : d.thicksl);
}

void dimensionalStep(FilterSpec& fs, const DesignStamp& stamp, ReportSink& sink, ElectricalDesign& ed,
                     const Defaults& d, Construction& c, DimensionalDesign& dd, WidthSearchState& searches,
                     std::vector<DimensionalRow>& rows) {
  dimensionalDialogue(sink.io, d, c);
  storageDialogue(sink, KIND, d);
  headerBlock(sink, fs, stamp, c);
  tableHeader(sink);

  // The whole pass first, then its report. A search that found no width is followed at once by
  // its message on the console: each message stands just before the row (or the system line) it
  // concerns, in the order of the searches.
  DimensionalPass pass = dimensionalPass(fs, ed, c, searches);
  rows = std::move(pass.rows);
  dd.qwave = pass.qwave;
  dd.ersm = dd.erlm = dd.ersc = dd.erlc = c.er;
  const auto message = [&sink](const Strip& s) {
    if (!s.realizable) reportUnrealizableWidth(sink.io);
  };
  for (std::int32_t k = 1; k <= fs.n; ++k) {
    const DimensionalRow& row = rows[static_cast<std::size_t>(k - 1)];
    message(row.stubCristal);
    message(row.stubMatthaei);
    // Stripline: the design takes the impedance each search reached for its strip (microstrip
    // gives back the wanted one), so a re-run of the dimensional step asks for the reached ones.
    // Row k reads and writes only its own impedances, so writing them after the whole pass is
    // writing them after the row.
    ed.zsc2(k) = row.stubCristal.z;
    ed.zsm2(k) = row.stubMatthaei.z;
    dd.wsc = row.stubCristal.w;
    dd.ersc = row.stubCristal.eff;
    dd.wsm = row.stubMatthaei.w;
    dd.ersm = row.stubMatthaei.eff;
    if (row.hasLine) {
      message(row.lineCristal);
      message(row.lineMatthaei);
      ed.zlc(k) = row.lineCristal.z;  // the reached impedances, as for the stubs
      ed.zlm(k) = row.lineMatthaei.z;
      dd.wlc = row.lineCristal.w;
      dd.erlc = row.lineCristal.eff;
      dd.wlm = row.lineMatthaei.w;
      dd.erlm = row.lineMatthaei.eff;
      dd.qwlc = row.qwlc;
      dd.qwlm = row.qwlm;
    }
    dd.qwsc = row.qwsc;
    dd.qwsm = row.qwsm;
    if (row.hasLine) {
      reportLine(sink, KIND, "(6X,I2,1X,2(F7.4,F8.4),' * ',I2,',',I2,2(F7.4,F8.4))",
                 {k, dd.wsm, dd.qwsm, dd.wsc, dd.qwsc, k, k + 1, dd.wlm, dd.qwlm, dd.wlc, dd.qwlc});
    } else {
      reportLine(sink, KIND, "(6X,I2,1X,2(F7.4,F8.4),' * ')", {k, dd.wsm, dd.qwsm, dd.wsc, dd.qwsc});
    }
  }

  // The line of the system impedance.
  message(pass.system);
  fs.z0 = pass.system.z;  // stripline: the reached impedance, which the report shows and a re-run asks for
  dd.wzo = pass.system.w;
  reportLine(sink, KIND, "(/,6X,'For a Zo = ',F7.2,' Ohms, Line Width = ',F7.4,' Inches.')", {fs.z0, dd.wzo});
  reportLine(sink, KIND,
             "(/,6X,'CAUTION: T-Junction effects are not included in the physical realization.', /,6X,72(1H-))");
  endOfReport(sink, KIND);
}

}  // namespace quendrix
