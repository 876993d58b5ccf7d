#!/usr/bin/env bash
# The full-wave check of the worked example in microstrip (3000/900 MHz, Tchebyscheff 0.1 dB,
# N = 5, H 0.031 in, Er 2.2, T 0.0014 in), both methods, run by hand where openEMS is installed:
#   1. the artwork as designed (no junction compensation);
#   2. compensated with the default shares;
#   3. compensated with the shares fitted to the full-wave result of step 1;
#   4. compensated with the shares fitted again, to the result of step 3.
# Each step prints quendrix-em's tables (circuit and full-wave side by side, with cell counts and
# run times). About 6 minutes a simulation on two cores, 8 simulations.
#   bench/em_worked_example.sh BUILD_DIR [WORK_DIR]     (run from a folder without Quendrix.DEF,
#                                                        or with the shipped one)
set -euo pipefail
build=$(cd "$1" && pwd)
work=${2:-em-worked-example}
mkdir -p "$work"
cd "$work"
layout="$build/quendrix-layout"
em="$build/quendrix-em"
design=(--microstrip --f0 3000 --bw 900 --response tchebyscheff --ripple 0.1 --n 5 --z0 50 --h 0.031 --er 2.2 --t 0.0014)

echo "== 1. as designed =="
"$layout" "${design[@]}" --openems designed
"$em" designed

echo "== 2. compensated, default shares =="
"$layout" "${design[@]}" --compensate --openems default
"$em" default

echo "== 3. compensated, shares fitted to step 1 =="
"$layout" "${design[@]}" --compensate-em designed --table --mm --openems fitted
"$em" fitted

echo "== 4. compensated, shares fitted to step 3 =="
"$layout" "${design[@]}" --compensate-em fitted --table --mm --openems refitted
"$em" refitted
