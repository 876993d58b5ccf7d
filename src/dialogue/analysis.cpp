// Frequency analysis of the filter as last dimensioned: the range dialogue, then the insertion
// and return losses of both methods' circuits, each built from the strips the last dimensional
// pass reported, and a summary of each method's passband.
#include "analysis/circuit.h"
#include "analysis/passband.h"
#include "analysis/response.h"
#include "design/answers.h"
#include "dialogue/records.h"

namespace quendrix {

namespace {

// Every report line written in this file goes under the analysis report kind.
constexpr ReportKind KIND = ReportKind::ANALYSIS;
using analysis::Method;

// Writes the prompt on the console, then reads one F13.0 field into temp, which the caller tests
// against its own rule and default.
float answer(TextChannels& io, std::string_view prompt) {
  float temp = 0;
  promptLayout(io, UNIT_CONSOLE_OUT, prompt);
  readLayout(io, UNIT_CONSOLE_IN, "(F13.0)", {&temp});
  return temp;
}

// The sweep asked for: its bounds in MHz and the number of frequencies.
struct Range {
  float lowest = 0, highest = 0;
  std::int32_t points = 0;
};

// Every answer that fails its test takes its default.
Range rangeDialogue(TextChannels& io, const FilterSpec& fs) {
  Range r;
  writeLayout(io, UNIT_CONSOLE_OUT, "(/,1X,'Please enter the following Frequency ANALYSIS Data:')");
  // The lowest frequency is settled first because the highest frequency's test and its default
  // both take r.lowest.
  float temp = answer(io, "(7X,'-Lowest Frequency of the Analysis, MHz  = ')");
  r.lowest = lowestFrequencyOr(temp, lowestFrequencyDefault(fs.f0, fs.bw));
  temp = answer(io, "(7X,'-Highest Frequency of the Analysis, MHz = ')");
  r.highest = highestFrequencyOr(temp, r.lowest, highestFrequencyDefault(fs.f0, fs.bw, r.lowest));
  // The answer is brought to the nearest integer before frequencyCountOr tests it, so 10.6 is
  // tested as 11.
  temp = answer(io, "(7X,'-Number of Frequencies, 2 to 201        = ')");
  r.points = frequencyCountOr(nearestInteger(temp));
  return r;
}

// Writes the title and the design's figures, then one closing line that depends on the medium:
// stripline is described as free of dispersion, microstrip as having Zo and Eeff that follow
// frequency.
void headerBlock(const ReportSink& sink, const FilterSpec& fs, const DesignStamp& st, const Construction& c) {
  reportTitle(sink, KIND, st);
  reportLine(sink, KIND, "(10X,'Frequency ANALYSIS of the physical Circuit of your Wideband Bandpass')");
  reportLine(sink, KIND, "(10X,'Filter, as last dimensioned, results in the following response data:',/)");
  // A12 takes only the first 12 of the name's 20 blank-padded columns.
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
}

// The column pairs are Matthaei then Cristal, each as insertion loss then return loss, the order
// tableRow writes its fields in.
void tableHeader(const ReportSink& sink) {
  reportLine(sink, KIND,
             "(/,6X,'                   Per Matthaei             Per Cristal',/,6X,'   Frequency    Insertion      "
             "Return    Insertion      Return',/,6X,'       MHz       Loss, dB    Loss, dB     Loss, dB    Loss, "
             "dB',/,6X,72(1H-))");
}

// One method's circuit with the strip fault found while building it; when fault.any is set the
// circuit is never analysed.
struct MethodCircuit {
  analysis::Circuit circuit;
  analysis::StripFault fault;
};

void tableRow(const ReportSink& sink, const FilterSpec& fs, double f, const MethodCircuit& m, const MethodCircuit& c) {
  // The star marks frequencies inside the passband, edges included, so f equal to fs.flow is
  // starred.
  const std::string_view mark = f >= fs.flow && f <= fs.fhigh ? " *" : "  ";
  const float ff = static_cast<float>(f);
  const double z0 = fs.z0;
  analysis::PortLosses lm, lc;
  // Both ports are terminated in z0; a method with a fault gets no loss computation at all.
  if (!m.fault.any) lm = analysis::portLosses(m.circuit, f, z0, z0);
  if (!c.fault.any) lc = analysis::portLosses(c.circuit, f, z0, z0);
  const auto v = [](double x) { return static_cast<float>(x); };
  constexpr std::string_view NONE_M = "   Strip not realizable";
  constexpr std::string_view NONE_C = "     Strip not realizable";
  // A faulted method's two loss columns are replaced by one text as wide as they are: F11.4 and
  // F12.4 make 23 columns for A23, F13.4 and F12.4 make 25 for A25, so the columns stay aligned.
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
// even-N Tchebyscheff design also the passband with port 2 in the required load.
void methodSummary(const ReportSink& sink, const FilterSpec& fs, const ElectricalDesign& ed, const Defaults& d,
                   Method method, const MethodCircuit& m) {
  reportLine(sink, KIND, method == Method::MATTHAEI ? "(/,6X,'Per Matthaei:')" : "(/,6X,'Per Cristal:')");
  // A faulted method reports only the stub k or line k,k+1 whose width could not be realized, and
  // returns before any band figures.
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
  // Band figures are taken over flow..fhigh with both ports in z0.
  const analysis::BandFigures b = analysis::bandFigures(m.circuit, fs.flow, fs.fhigh, z0, z0);
  const auto v = [](double x) { return static_cast<float>(x); };
  reportLine(sink, KIND, "(8X,'Largest Loss from Flow to Fhigh (Ripple) =',F9.4,' dB')", {v(b.largestLoss)});
  reportLine(sink, KIND, "(8X,'Loss at Flow  =',F9.4,' dB',6X,'Loss at Fhigh =',F9.4,' dB')",
             {v(b.lossLow), v(b.lossHigh)});
  reportLine(sink, KIND, "(8X,'Smallest Return Loss from Flow to Fhigh  =',F9.4,' dB')", {v(b.smallestReturnLoss)});
  // The skirt: the design's own when N was derived from it, else the defaults file's.
  const bool derived = fs.ifunc != 1;
  const float f1 = derived ? fs.f1 : d.f1def;
  const float a1 = derived ? fs.a1 : d.a1def;
  // The insertion loss at the skirt frequency, printed beside the attenuation a1 it was asked to
  // reach.
  reportLine(sink, KIND, "(8X,'Attenuation at',F11.3,' MHz =',F9.4,' dB (',F6.1,' dB wanted)')",
             {f1, v(analysis::portLosses(m.circuit, f1, z0, z0).insertion), a1});
  reportLine(sink, KIND, "(8X,'First Transmission Zero above Fo =',F11.3,' MHz')",
             {v(analysis::firstTransmissionZero(m.circuit, fs.f0))});
  // For an even-N Tchebyscheff design the passband loss is also given with port 2 in ed.zload
  // instead of z0.
  if (fs.response == Response::tchebyscheff && fs.n % 2 == 0) {
    const analysis::BandFigures l = analysis::bandFigures(m.circuit, fs.flow, fs.fhigh, z0, ed.zload);
    reportLine(sink, KIND, "(8X,'Largest Loss, Port 2 in',F8.2,' Ohms (Required Load) =',F9.4,' dB')",
               {ed.zload, v(l.largestLoss)});
  }
}

}  // namespace

void analysisStep(const FilterSpec& fs, const DesignStamp& stamp, ReportSink& sink, const ElectricalDesign& ed,
                  const Defaults& d, const Construction& c, const std::vector<DimensionalRow>& rows) {
  // Both dialogues run before anything is written to the report, so the report holds only results.
  const Range range = rangeDialogue(sink.io, fs);
  storageDialogue(sink, KIND, d);

  MethodCircuit m, k;
  // Each circuit is built once from the rows of the last dimensional pass and reused for every
  // frequency of the sweep; the build sets the method's fault.
  m.circuit = analysis::dimensionedCircuit(fs, c, rows, Method::MATTHAEI, m.fault);
  k.circuit = analysis::dimensionedCircuit(fs, c, rows, Method::CRISTAL, k.fault);

  headerBlock(sink, fs, stamp, c);
  tableHeader(sink);
  for (const double f : analysis::sweepFrequencies(range.lowest, range.highest, range.points))
    tableRow(sink, fs, f, m, k);
  reportLine(sink, KIND, "(6X,'   *: within the passband, Flow to Fhigh.')");

  methodSummary(sink, fs, ed, d, Method::MATTHAEI, m);
  methodSummary(sink, fs, ed, d, Method::CRISTAL, k);
  // Same condition as the required-load line in methodSummary, so this note appears exactly when
  // that line does.
  if (fs.response == Response::tchebyscheff && fs.n % 2 == 0)
    reportLine(sink, KIND, "(/,6X,'NOTE: The network is made for Zo at both ends, not for the Required Load.')");
  reportLine(sink, KIND,
             "(/,6X,'CAUTION: T-Junction effects are not included in this Frequency ANALYSIS.',/,6X,72(1H-))");
  endOfReport(sink, KIND);
}

}  // namespace quendrix
