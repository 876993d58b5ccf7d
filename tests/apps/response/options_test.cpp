// The options of quendrix-response: both spellings, the defaults behind them, and the refusals.
#include <fstream>
#include <limits>

#include <gtest/gtest.h>

#include "cli/defaults.h"
#include "response/options.h"
#include "design/defaults.h"

namespace quendrix::response {
namespace {

Request parse(const std::vector<std::string>& args) { return parseRequest(args, cli::builtInDefaults()); }

// The built-in values are those of the shipped Quendrix.DEF, read by the interactive program's
// own parser: the program behaves alike with and without the file.
TEST(Options, BuiltInDefaultsAreTheShippedFile) {
  std::ifstream file(std::string(QUENDRIX_SOURCE_DIR) + "/Quendrix.DEF", std::ios::binary);
  ASSERT_TRUE(file);
  const DefaultsResult loaded = parseDefaults([&]() -> std::optional<std::string> {
    std::string line;
    if (!std::getline(file, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  });
  ASSERT_FALSE(loaded.fault) << loaded.fault->var;
  const Defaults& shipped = loaded.defaults;
  const Defaults b = cli::builtInDefaults();
  EXPECT_EQ(b.f0def, shipped.f0def);
  EXPECT_EQ(b.bwdef, shipped.bwdef);
  EXPECT_EQ(b.responsedef, shipped.responsedef);
  EXPECT_EQ(b.rippledef, shipped.rippledef);
  EXPECT_EQ(b.f1def, shipped.f1def);
  EXPECT_EQ(b.a1def, shipped.a1def);
  EXPECT_EQ(b.ndef, shipped.ndef);
  EXPECT_EQ(b.z0def, shipped.z0def);
  EXPECT_EQ(b.mediumdef, shipped.mediumdef);
  EXPECT_EQ(b.heightms, shipped.heightms);
  EXPECT_EQ(b.erms, shipped.erms);
  EXPECT_EQ(b.thickms, shipped.thickms);
  EXPECT_EQ(b.heightsl, shipped.heightsl);
  EXPECT_EQ(b.ersl, shipped.ersl);
  EXPECT_EQ(b.thicksl, shipped.thicksl);
  EXPECT_EQ(b.fnedef, shipped.fnedef);
  EXPECT_EQ(b.fnddef, shipped.fnddef);
}

// Without options: the defaults' design (N entered), ideal lines, 0 to 2 f0 in 401 points, the
// band values as the interactive dialogue derives them.
TEST(Options, DefaultsGiveTheWorkedExample) {
  const Request r = parse({});
  EXPECT_EQ(r.fs.f0, 3000.0f);
  EXPECT_EQ(r.fs.flow, 2550.0f);
  EXPECT_EQ(r.fs.fhigh, 3450.0f);
  EXPECT_FLOAT_EQ(r.fs.theta1, 1.3351769f);
  EXPECT_EQ(r.fs.response, Response::tchebyscheff);
  EXPECT_EQ(r.fs.ripple, 0.1f);
  EXPECT_EQ(r.fs.n, 5);
  EXPECT_EQ(r.fs.z0, 50.0f);
  EXPECT_FALSE(r.physical);
  EXPECT_EQ(r.from, 0.0);
  EXPECT_EQ(r.to, 6000.0);
  EXPECT_EQ(r.points, 401);
  EXPECT_TRUE(r.touchstone.empty());
  EXPECT_TRUE(r.svg.empty());
  EXPECT_EQ(r.load, PortLoad::Z0);
}

// Port 2's load: z0 by default, the design's required load by name (any case), or ohms.
TEST(Options, LoadOnPortTwo) {
  EXPECT_EQ(parse({"--load", "required"}).load, PortLoad::REQUIRED);
  EXPECT_EQ(parse({"--load=Required"}).load, PortLoad::REQUIRED);
  const Request r = parse({"--load", "75.5", "--z0", "60"});
  EXPECT_EQ(r.load, PortLoad::OHMS);
  EXPECT_EQ(r.loadOhms, 75.5f);
  EXPECT_EQ(r.fs.z0, 60.0f);
  EXPECT_EQ(parse({"--load", "75", "--load", "required"}).load, PortLoad::REQUIRED);
}

// --name value and --name=value mean the same; a later option replaces an earlier one.
TEST(Options, BothSpellingsAndTheLastOneWins) {
  const Request a = parse({"--f0", "2000", "--bw=500", "--response=Butterworth", "--n", "7", "--z0=75", "--stripline",
                           "--h", "0.1", "--er=3.5", "--t", "0", "--from=100", "--to", "300", "--points=3",
                           "--touchstone", "out/x", "--svg=p.svg", "--n=9"});
  EXPECT_EQ(a.fs.f0, 2000.0f);
  EXPECT_EQ(a.fs.bw, 500.0f);
  EXPECT_EQ(a.fs.response, Response::butterworth);
  EXPECT_EQ(a.fs.n, 9);
  EXPECT_EQ(a.fs.z0, 75.0f);
  EXPECT_TRUE(a.physical);
  EXPECT_EQ(a.c.medium, Medium::stripline);
  EXPECT_EQ(a.c.height, 0.1f);
  EXPECT_EQ(a.c.er, 3.5f);
  EXPECT_EQ(a.c.thick, 0.0f);
  EXPECT_EQ(a.from, 100.0);
  EXPECT_EQ(a.to, 300.0);
  EXPECT_EQ(a.points, 3);
  EXPECT_EQ(a.touchstone, "out/x");
  EXPECT_EQ(a.svg, "p.svg");
}

// Losses are none unless asked for; each is taken as typed, in double precision.
TEST(Options, LossesOfTheStrips) {
  EXPECT_FALSE(parse({"--microstrip"}).losses.any());
  const Request r = parse({"--stripline", "--tand=0.0009", "--rho", "1.5", "--roughness", "5e-5"});
  EXPECT_EQ(r.losses.tanDelta, 0.0009);
  EXPECT_EQ(r.losses.rho, 1.5);
  EXPECT_EQ(r.losses.roughness, 5e-5);
  EXPECT_FALSE(parse({"--microstrip", "--tand", "0", "--rho", "-0", "--roughness", "0"}).losses.any());
}

// A construction without its dimensions takes those of the defaults for that construction.
TEST(Options, ConstructionDimensionsFromTheDefaults) {
  const Request ms = parse({"--microstrip"});
  EXPECT_EQ(ms.c.medium, Medium::microstrip);
  EXPECT_EQ(ms.c.height, 0.031f);
  EXPECT_EQ(ms.c.er, 2.2f);
  EXPECT_EQ(ms.c.thick, 0.0014f);
  const Request sl = parse({"--stripline"});
  EXPECT_EQ(sl.c.medium, Medium::stripline);
  EXPECT_EQ(sl.c.height, 0.062f);
}

// The skirt derives N as the interactive dialogue does: 40 dB at 3600 MHz needs N = 10 with
// nsectn's a2 = 41.73 dB; a skirt below the band takes flow as its edge.
TEST(Options, SkirtAndAttenuationDeriveN) {
  const Request r = parse({"--skirt", "3600"});
  EXPECT_TRUE(r.fs.nFromSkirt);
  EXPECT_EQ(r.fs.n, 10);
  EXPECT_NEAR(r.fs.a2, 41.73f, 0.005f);
  EXPECT_EQ(r.fs.fc, 3450.0f);
  const Request low = parse({"--skirt", "2000", "--attenuation", "30"});
  EXPECT_EQ(low.fs.fc, 2550.0f);
  EXPECT_GE(low.fs.a2, 30.0f);
}

// Every refusal names its option.
TEST(Options, BadOptionsAndValuesNameTheOption) {
  const struct {
    std::vector<std::string> args;
    const char* option;
  } cases[] = {
      {{"--f0", "abc"}, "--f0"},
      {{"--f0", "-3"}, "--f0"},
      {{"--f0", "nan"}, "--f0"},
      {{"--f0", "1e40"}, "--f0"},
      {{"--f0"}, "--f0"},
      {{"--bw", "0"}, "--bw"},
      {{"--bw", "6000"}, "--bw"},
      {{"--f0", "400"}, "--bw"},  // the default 900 MHz is more than 2 f0
      {{"--response", "elliptic"}, "--response"},
      {{"--ripple", "0"}, "--ripple"},
      {{"--n", "1"}, "--n"},
      {{"--n", "41"}, "--n"},
      {{"--n", "5.5"}, "--n"},
      {{"--n", "5", "--skirt", "3600"}, "--n"},
      {{"--skirt", "3000"}, "--skirt"},
      {{"--skirt", "3450"}, "--skirt"},
      {{"--skirt", "0"}, "--skirt"},
      {{"--attenuation", "0.05"}, "--attenuation"},
      {{"--attenuation", "300"}, "--attenuation"},  // needs 50 sections, more than 40
      {{"--attenuation", "400"}, "--attenuation"},  // beyond the order formula's single precision
      {{"--response", "butterworth", "--skirt", "3460", "--attenuation", "60"}, "--attenuation"},
      {{"--z0", "0"}, "--z0"},
      {{"--h", "0.1"}, "--h"},  // without a construction
      {{"--microstrip", "--h", "0"}, "--h"},
      {{"--microstrip", "--er", "0.5"}, "--er"},
      {{"--microstrip", "--t", "-0.001"}, "--t"},
      {{"--microstrip", "--h", "0.001"}, "--t"},  // the default T is not below this H
      {{"--microstrip", "--stripline"}, "--stripline"},
      {{"--microstrip=1"}, "--microstrip"},
      {{"--from", "-1"}, "--from"},
      {{"--from", "7000"}, "--from"},
      {{"--to", "0"}, "--to"},
      {{"--to", "1e308"}, "--to"},  // a sweep beyond 1 THz
      {{"--from", "1e300", "--to", "1e301"}, "--to"},
      {{"--f0", "6e5", "--bw", "1000"}, "--f0"},  // its default sweep end 2 f0 is beyond 1 THz
      {{"--points", "1"}, "--points"},
      {{"--points", "100002"}, "--points"},
      {{"--load", "abc"}, "--load"},
      {{"--load", "0"}, "--load"},
      {{"--load", "-50"}, "--load"},
      {{"--load", "nan"}, "--load"},
      {{"--load", "inf"}, "--load"},
      {{"--load", "1e39"}, "--load"},  // beyond single precision
      {{"--load="}, "--load"},
      {{"--load"}, "--load"},
      {{"--load", "requ"}, "--load"},
      // Losses: a construction's only, finite and not negative.
      {{"--tand", "0.001"}, "--tand"},
      {{"--rho=1"}, "--rho"},
      {{"--roughness", "0"}, "--roughness"},
      {{"--microstrip", "--tand", "-0.001"}, "--tand"},
      {{"--stripline", "--rho", "nan"}, "--rho"},
      {{"--stripline", "--rho", "-1"}, "--rho"},
      {{"--microstrip", "--roughness", "inf"}, "--roughness"},
      {{"--microstrip", "--tand", "1e400"}, "--tand"},
      {{"--microstrip", "--rho"}, "--rho"},
      // Conductors so good that their skin depth overflows (NaN in every cell), and the bound's edge.
      {{"--microstrip", "--rho", "1e-300"}, "--rho"},
      {{"--stripline", "--rho", "9.99e-7"}, "--rho"},
      {{"--touchstone="}, "--touchstone"},
      {{"--svg", ""}, "--svg"},
      {{"--frequency", "3000"}, "--frequency"},
      {{"3000"}, "3000"},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    try {
      parse(c.args);
      ADD_FAILURE() << "accepted: " << joined;
    } catch (const OptionError& e) {
      EXPECT_EQ(e.option, c.option) << joined << ": " << e.what;
      EXPECT_FALSE(e.what.empty()) << joined;
      EXPECT_EQ(e.what.find('\n'), std::string::npos) << joined;
    }
  }
}

// The sweep may end at 1 THz exactly.
TEST(Options, SweepReachesItsLimit) {
  const Request r = parse({"--from", "999000", "--to", "1e6", "--points", "3"});
  EXPECT_EQ(r.to, MAX_FREQUENCY);
}

// A default that is not finite is refused as a typed one is, naming the option it stands for.
TEST(Options, InfiniteDefaultsAreRefused) {
  const struct {
    float Defaults::*entry;
    std::vector<std::string> args;
    const char* option;
  } cases[] = {
      {&Defaults::f0def, {}, "--f0"},
      {&Defaults::bwdef, {}, "--bw"},
      {&Defaults::rippledef, {}, "--ripple"},
      {&Defaults::z0def, {}, "--z0"},
      {&Defaults::a1def, {"--skirt", "3600"}, "--attenuation"},
      {&Defaults::erms, {"--microstrip"}, "--er"},
  };
  for (const auto& c : cases) {
    Defaults d = cli::builtInDefaults();
    d.*c.entry = std::numeric_limits<float>::infinity();
    try {
      parseRequest(c.args, d);
      ADD_FAILURE() << "accepted an infinite default for " << c.option;
    } catch (const OptionError& e) {
      EXPECT_EQ(e.option, c.option) << e.what;
      EXPECT_NE(e.what.find("inf (default) is not a finite number"), std::string::npos) << e.what;
    }
  }
}

}  // namespace
}  // namespace quendrix::response
