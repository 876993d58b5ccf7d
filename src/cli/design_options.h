// The options that give the design of a filter, which quendrix-response and quendrix-layout share:
// the electrical data and the construction, their checks over the defaults, and their part of
// --help.
#pragma once

#include <string>
#include <vector>

#include "cli/options.h"
#include "design/design.h"
#include "design/records.h"

namespace quendrix::cli {

// The options, each program adding them to the ones it knows with a group of its own.
inline constexpr KnownOption ELECTRICAL_OPTIONS[] = {{"--f0", true},    {"--bw", true},   {"--response", true},
                                                    {"--ripple", true}, {"--n", true},    {"--skirt", true},
                                                    {"--attenuation", true}, {"--z0", true}};
inline constexpr KnownOption CONSTRUCTION_OPTIONS[] = {
    {"--microstrip", false}, {"--stripline", false}, {"--h", true}, {"--er", true}, {"--t", true}};
// Appends options to a program's table with the program's group.
void addOptions(std::vector<KnownOption>& table, std::span<const KnownOption> options, int group);

// The complete electrical data from the options over the defaults d: the band values derived, n
// entered or derived from the skirt attenuation. Throws OptionError for the first option at fault,
// f0 first. `f0Said` receives f0 as the messages show it ("3000 (default)").
FilterSpec electricalData(const GivenOptions& p, const Defaults& d, std::string& f0Said);

// Both construction flags: throws OptionError.
void checkConstructionFlags(const GivenOptions& p);
// The construction: none (ideal lines) without --microstrip or --stripline, and then --h, --er and
// --t are refused; else each value or the default of its construction, checked.
struct ConstructionData {
  bool physical = false;
  Construction c;
};
ConstructionData constructionData(const GivenOptions& p, const Defaults& d);

// A design whose stub or line has no finite impedance, in the words of the tools: the bandwidth
// at fault, or z0 ("--z0: the Cristal design has no finite impedance for stub 1 with z0 = 1e+30
// ohms").
OptionError impedanceError(const ImpedanceFault& f, const FilterSpec& fs);
// The refusal of a design with a strip of negative impedance, naming --bw (the band makes them)
// and the first such strip.
OptionError negativeImpedanceError(const NegativeImpedances& f);
// The same fact as a caution: "the Cristal design has ... ", without the refusal's advice.
std::string negativeImpedanceFact(const NegativeImpedances& f);

// Their parts of --help: the electrical data with its heading, and the construction's option lines.
std::string electricalHelp();
std::string constructionHelp();

// A number as the messages show it (%g).
std::string shown(double x);
// The value of a whole-number option; throws OptionError ("'TEXT' is not a whole number").
int wholeValue(const std::string& name, const std::string& text);
// The value of a real option that the design holds in single precision; throws OptionError when
// it is not a finite number, or not one in single precision ("'TEXT' is out of range").
float floatValue(const std::string& name, const std::string& text);
// A name as the options compare it: in lower case.
std::string lowerCase(std::string s);

}  // namespace quendrix::cli
