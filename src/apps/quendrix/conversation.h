// The operations of the console conversation: the defaults file on its unit, the dialogues, the
// report storage, both reports and the driver. The records they build and print are the design
// layer's.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "design/design.h"
#include "design/records.h"
#include "textio/textio.h"

namespace quendrix {

// The console plus one report-file channel per report kind: the run's channels, with what the
// storage dialogues decided.
enum class ReportKind { ELECTRICAL, DIMENSIONAL, ANALYSIS };
// The answer to the storage question, taken once where it is read: only an answer that rounds
// to 1 stores the report.
enum class Storage { stored, consoleOnly };
struct ReportSink {
  explicit ReportSink(TextChannels& channels) : io(channels) {}
  TextChannels& io;
  Storage istore = Storage::consoleOnly;  // whether the report in progress is being stored
  std::string fne = text20(""), fnd = text20(""), fna = text20("");  // names the channels were last opened under
  std::string fname = text20("");        // the answer buffer both storage dialogues share
  FileIdentity defaultsFile;             // the defaults file, which no report may replace
};

// Loads the defaults file from unit 2, which stays connected to it; false after the message
// naming the entry at fault (the run then ends).
bool loadDefaults(Defaults& d, ReportSink& sink);

// Date and time at the top of a design.
DesignStamp takeDesignStamp(const TextChannels& io);

// Electrical design dialogue: a complete FilterSpec from the user's answers.
void electricalDialogue(TextChannels& io, const Defaults& d, FilterSpec& fs);

// Report storage: the question, a report line to the console and the file, the end of a report.
void storageDialogue(ReportSink& sink, ReportKind kind, const Defaults& d);
void reportLine(const ReportSink& sink, ReportKind kind, std::string_view layout,
                std::initializer_list<OutValue> values = {});
void endOfReport(ReportSink& sink, ReportKind kind);
// The title lines that open both reports: an empty line, a rule, the program and the design
// stamp, the maker's notice and the two title lines, then an empty line.
void reportTitle(const ReportSink& sink, ReportKind kind, const DesignStamp& stamp);

// Electrical step: prototype, storage question, both syntheses and the electrical report.
void electricalStep(FilterSpec& fs, const DesignStamp& stamp, ReportSink& sink, ElectricalDesign& ed,
                    const Defaults& d);

// Dimensional step: dialogue, storage question, synthesis interleaved with its report.
void dimensionalDialogue(TextChannels& io, const Defaults& d, Construction& c);
// The width searches carry the last microstrip analysis in searches, which the driver keeps for
// the whole run. rows receives the pass's rows as computed, for the frequency analysis.
void dimensionalStep(FilterSpec& fs, const DesignStamp& stamp, ReportSink& sink, ElectricalDesign& ed,
                     const Defaults& d, Construction& c, DimensionalDesign& dd, WidthSearchState& searches,
                     std::vector<DimensionalRow>& rows);

// The default name of the frequency-analysis report file (the defaults file names the other two).
inline constexpr std::string_view ANALYSIS_FILE_DEFAULT = "ANALYSIS.TXT";
// Frequency analysis of the filter as last dimensioned (construction c, the rows of the last
// dimensional pass): its dialogue, storage question and report.
void analysisStep(const FilterSpec& fs, const DesignStamp& stamp, ReportSink& sink, const ElectricalDesign& ed,
                  const Defaults& d, const Construction& c, const std::vector<DimensionalRow>& rows);

// The state of one run of the conversation, owned by its driver: everything that lives from one
// call to the next. Nothing of it is program-wide, so two runs in one process never meet.
struct Run {
  explicit Run(ConsoleStreams console = {}, StopPolicy policy = StopPolicy::EXIT, Clock clock = localClock)
      : io(console, policy, clock) {}
  TextChannels io;    // console, report files, open lines, clock and what a stop does
  ReportSink sink{io};  // what the storage dialogues decided, and the defaults file's identity
  Defaults defaults;  // loaded once, never changed
  DesignStamp stamp;  // the top of the current design
  FilterSpec fs;
  ElectricalDesign ed;
  Construction c;
  DimensionalDesign dd;
  std::vector<DimensionalRow> rows;  // every row of the last dimensional pass, as computed
  // The last microstrip analysis of the run: zero at the start, never reset between designs,
  // changed only by a search that analysed a width.
  WidthSearchState searches;
};

// The main program: the whole conversation on the run's channels. Returns the exit status of a
// run that ends normally: 0, or 1 when the defaults file was refused (its message then stands on
// the console and nothing was designed). A run-time error stop does not return: it ends the
// process, or throws RunStopped under StopPolicy::THROW.
int quendrix(Run& run);

}  // namespace quendrix
