// Frequency analysis of the filter as last dimensioned: the range and loss dialogue, then the
// insertion and return losses of both methods' circuits, each built from the strips the last
// dimensional pass reported (losing as asked), and a summary of each method's passband.
#include <cstdio>
#include <string>

#include "circuit/circuit.h"
#include "circuit/passband.h"
#include "circuit/response.h"
#include "design/answers.h"
#include "quendrix/conversation.h"

namespace quendrix {

namespace {

constexpr ReportKind KIND = ReportKind::ANALYSIS;
using circuit::Method;

float answer(TextChannels& io, std::string_view prompt) {
  float temp = 0;
  promptLayout(io, UNIT_CONSOLE_OUT, prompt);
  readLayout(io, UNIT_CONSOLE_IN, "(F13.0)", {&temp});
  return temp;
}

// What the analysis dialogue asked for: the range, and the losses of the strips (none unless
// asked for: then the analysis is the lossless one).
struct Range {
  float lowest = 0, highest = 0;
  std::int32_t points = 0;
  float tanDelta = 0, rho = 0, roughness = 0;
  circuit::Losses losses() const {
    return circuit::Losses{static_cast<double>(tanDelta), static_cast<double>(rho), static_cast<double>(roughness)};
  }
};

// Every answer that fails its test takes its default; a loss that fails its test is none.
Range rangeDialogue(TextChannels& io, const FilterSpec& fs) {
  Range r;
  writeLayout(io, UNIT_CONSOLE_OUT, "(/,1X,'Please enter the following Frequency ANALYSIS Data:')");
  float temp = answer(io, "(7X,'-Lowest Frequency of the Analysis, MHz  = ')");
  r.lowest = lowestFrequencyOr(temp, lowestFrequencyDefault(fs.f0, fs.bw));
  temp = answer(io, "(7X,'-Highest Frequency of the Analysis, MHz = ')");
  r.highest = highestFrequencyOr(temp, r.lowest, highestFrequencyDefault(fs.f0, fs.bw, r.lowest));
  temp = answer(io, "(7X,'-Number of Frequencies, 2 to 201        = ')");
  r.points = frequencyCountOr(nearestInteger(temp));
  r.tanDelta = lossOr(answer(io, "(7X,'-Substrate`s Loss Tangent, 0 for none   = ')"));
  r.rho = lossOr(answer(io, "(7X,'-Conductor Resistivity, Copper = 1      = ')"));
  r.roughness = lossOr(answer(io, "(7X,'-Conductor rms Roughness, Inches        = ')"));
  return r;
}

// A loss as the user gave it, in as few digits as hold it (six significant at most).
std::string shown(float x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", static_cast<double>(x));
  return text;
}

// The lines of the data block that say which losses are in the analysis; none without losses.
void lossLines(const ReportSink& sink, const Construction& c, const Range& r) {
  const circuit::Losses l = r.losses();
  if (!l.any()) return;
  if (l.tanDelta != 0) {
    reportLine(sink, KIND, "(14X,'Dielectric Loss: tan d = ',A)", {std::string_view(shown(r.tanDelta))});
  } else {
    reportLine(sink, KIND, "(14X,'Dielectric Loss: none.')");
  }
  if (circuit::conductorLossNeedsThickness(c, l)) {
    reportLine(sink, KIND, "(14X,'Conductor Loss:  none, the Conductors are taken as lossless, since',/,14X,"
                           "'Stripline Conductor Loss needs a Strip Thickness (here T = 0).')");
  } else if (!l.conductors()) {
    reportLine(sink, KIND,
               l.roughness != 0 ? "(14X,'Conductor Loss:  none (perfect Conductors; Roughness ignored).')"
                                : "(14X,'Conductor Loss:  none (perfect Conductors).')");
  } else {
    // Two lines, so that the widest numbers (11 characters) still fit 80 columns.
    reportLine(sink, KIND, "(14X,'Conductor Loss:  ',A,' x Copper`s Resistivity,')", {std::string_view(shown(r.rho))});
    if (l.roughness != 0) {
      reportLine(sink, KIND, "(31X,'rms Surface Roughness ',A,' \"')", {std::string_view(shown(r.roughness))});
    } else {
      reportLine(sink, KIND, "(31X,'smooth Surfaces.')");
    }
  }
}

void headerBlock(const ReportSink& sink, const FilterSpec& fs, const DesignStamp& st, const Construction& c,
                 const Range& r) {
  reportTitle(sink, KIND, st);
  reportLine(sink, KIND, "(10X,'Frequency ANALYSIS of the physical Circuit of your Wideband Bandpass')");
  reportLine(sink, KIND, "(10X,'Filter, as last dimensioned, results in the following response data:',/)");
  reportLine(sink, KIND, "(14X,'Response = ',A12,8X,'Ripple = ',F5.3,' dB')",
             {std::string_view(responseName(fs.response)), fs.ripple});
  reportLine(sink, KIND, "(14X,'H  = ',F6.4,' \"',12X,'Construction = ',A10)",
             {c.height, std::string_view(mediumName(c.medium))});
  reportLine(sink, KIND, "(14X,'T  = ',F6.4,' \"',12X,'# of Sections= ',I2)", {c.thick, fs.n});
  reportLine(sink, KIND, "(14X,'Er = ',F6.3,14X,'Center Freq. = ',F9.3,' MHz')", {c.er, fs.f0});
  reportLine(sink, KIND, "(14X,'Zo = ',F6.2,' Ohms',9X,'Bandwidth    = ',F9.3,' MHz')", {fs.z0, fs.bw});
  reportLine(sink, KIND, "(14X,'Flow = ',F9.3,' MHz',5X,'Fhigh        = ',F9.3,' MHz')", {fs.flow, fs.fhigh});
  reportLine(sink, KIND, "(/,14X,'Terminations: Port 1 and Port 2 in Zo =',F7.2,' Ohms.')", {fs.z0});
  if (c.medium == Medium::stripline) {
    reportLine(sink, KIND, "(14X,'Strips as dimensioned; stripline is free of dispersion.')");
  } else {
    reportLine(sink, KIND, "(14X,'Strips as dimensioned; Zo and Eeff of each follow the frequency.')");
  }
  lossLines(sink, c, r);
}

void tableHeader(const ReportSink& sink) {
  reportLine(sink, KIND,
             "(/,6X,'                   Per Matthaei             Per Cristal',/,6X,'   Frequency    Insertion      "
             "Return    Insertion      Return',/,6X,'       MHz       Loss, dB    Loss, dB     Loss, dB    Loss, "
             "dB',/,6X,72(1H-))");
}

struct MethodCircuit {
  circuit::Circuit circuit;
  circuit::StripFault fault;
};

void tableRow(const ReportSink& sink, const FilterSpec& fs, double f, const MethodCircuit& m, const MethodCircuit& c) {
  const std::string_view mark = f >= fs.flow && f <= fs.fhigh ? " *" : "  ";
  const float ff = static_cast<float>(f);
  const double z0 = fs.z0;
  circuit::PortLosses lm, lc;
  if (!m.fault.any) lm = circuit::portLosses(m.circuit, f, z0, z0);
  if (!c.fault.any) lc = circuit::portLosses(c.circuit, f, z0, z0);
  const auto v = [](double x) { return static_cast<float>(x); };
  constexpr std::string_view NONE_M = "   Strip not realizable";
  constexpr std::string_view NONE_C = "     Strip not realizable";
  if (!m.fault.any && !c.fault.any) {
    reportLine(sink, KIND, "(6X,F12.3,A2,F11.4,F12.4,F13.4,F12.4)",
               {ff, mark, v(lm.insertion), v(lm.ret), v(lc.insertion), v(lc.ret)});
  } else if (!c.fault.any) {
    reportLine(sink, KIND, "(6X,F12.3,A2,A23,F13.4,F12.4)", {ff, mark, NONE_M, v(lc.insertion), v(lc.ret)});
  } else if (!m.fault.any) {
    reportLine(sink, KIND, "(6X,F12.3,A2,F11.4,F12.4,A25)", {ff, mark, v(lm.insertion), v(lm.ret), NONE_C});
  } else {
    reportLine(sink, KIND, "(6X,F12.3,A2,A23,A25)", {ff, mark, NONE_M, NONE_C});
  }
}

// The summary of one method: its passband, its skirt and its first transmission zero; for an
// even-N Tchebyscheff design also the passband with port 2 in the required load. With losses the
// largest loss in the band is no longer the ripple alone: it is given as the largest loss, after
// the loss at f0.
void methodSummary(const ReportSink& sink, const FilterSpec& fs, const ElectricalDesign& ed, const Defaults& d,
                   Method method, const MethodCircuit& m, bool lossy) {
  reportLine(sink, KIND, method == Method::MATTHAEI ? "(/,6X,'Per Matthaei:')" : "(/,6X,'Per Cristal:')");
  if (m.fault.any) {
    if (m.fault.stub) {
      reportLine(sink, KIND, "(8X,'Not analysed: Stub',I3,' needs an unrealizable Strip Width.')", {m.fault.k});
    } else {
      reportLine(sink, KIND, "(8X,'Not analysed: Line',I3,',',I2,' needs an unrealizable Strip Width.')",
                 {m.fault.k, m.fault.k + 1});
    }
    return;
  }
  const double z0 = fs.z0;
  const circuit::BandFigures b = circuit::bandFigures(m.circuit, fs.flow, fs.fhigh, z0, z0);
  const auto v = [](double x) { return static_cast<float>(x); };
  if (lossy) {
    reportLine(sink, KIND, "(8X,'Insertion Loss at Fo                     =',F9.4,' dB')",
               {v(circuit::portLosses(m.circuit, fs.f0, z0, z0).insertion)});
    reportLine(sink, KIND, "(8X,'Largest Loss from Flow to Fhigh          =',F9.4,' dB')", {v(b.largestLoss)});
  } else {
    reportLine(sink, KIND, "(8X,'Largest Loss from Flow to Fhigh (Ripple) =',F9.4,' dB')", {v(b.largestLoss)});
  }
  reportLine(sink, KIND, "(8X,'Loss at Flow  =',F9.4,' dB',6X,'Loss at Fhigh =',F9.4,' dB')",
             {v(b.lossLow), v(b.lossHigh)});
  reportLine(sink, KIND, "(8X,'Smallest Return Loss from Flow to Fhigh  =',F9.4,' dB')", {v(b.smallestReturnLoss)});
  const Skirt skirt = skirtOfRecord(fs, d);
  reportLine(sink, KIND, "(8X,'Attenuation at',F11.3,' MHz =',F9.4,' dB (',F6.1,' dB wanted)')",
             {skirt.f1, v(circuit::portLosses(m.circuit, skirt.f1, z0, z0).insertion), skirt.a1});
  reportLine(sink, KIND, "(8X,'First Transmission Zero above Fo =',F11.3,' MHz')",
             {v(circuit::firstTransmissionZero(m.circuit, fs.f0))});
  if (fs.response == Response::tchebyscheff && fs.n % 2 == 0) {
    const circuit::BandFigures l = circuit::bandFigures(m.circuit, fs.flow, fs.fhigh, z0, ed.zload);
    reportLine(sink, KIND, "(8X,'Largest Loss, Port 2 in',F8.2,' Ohms (Required Load) =',F9.4,' dB')",
               {ed.zload, v(l.largestLoss)});
  }
}

}  // namespace

void analysisStep(const FilterSpec& fs, const DesignStamp& stamp, ReportSink& sink, const ElectricalDesign& ed,
                  const Defaults& d, const Construction& c, const std::vector<DimensionalRow>& rows) {
  const Range range = rangeDialogue(sink.io, fs);
  storageDialogue(sink, KIND, d);

  // Both circuits lose as asked, as quendrix-response's do; with no loss asked for they are
  // the lossless ones, unchanged.
  const circuit::Losses losses = range.losses();
  MethodCircuit m, k;
  m.circuit = circuit::withLosses(circuit::dimensionedCircuit(fs, c, rows, Method::MATTHAEI, m.fault), losses);
  k.circuit = circuit::withLosses(circuit::dimensionedCircuit(fs, c, rows, Method::CRISTAL, k.fault), losses);

  headerBlock(sink, fs, stamp, c, range);
  tableHeader(sink);
  for (const double f : circuit::sweepFrequencies(range.lowest, range.highest, range.points))
    tableRow(sink, fs, f, m, k);
  reportLine(sink, KIND, "(6X,'   *: within the passband, Flow to Fhigh.')");

  methodSummary(sink, fs, ed, d, Method::MATTHAEI, m, losses.any());
  methodSummary(sink, fs, ed, d, Method::CRISTAL, k, losses.any());
  if (fs.response == Response::tchebyscheff && fs.n % 2 == 0)
    reportLine(sink, KIND, "(/,6X,'NOTE: The network is made for Zo at both ends, not for the Required Load.')");
  reportLine(sink, KIND,
             "(/,6X,'CAUTION: T-Junction effects are not included in this Frequency ANALYSIS.',/,6X,72(1H-))");
  endOfReport(sink, KIND);
}

}  // namespace quendrix
