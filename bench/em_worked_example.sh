#!/usr/bin/env bash
# The full-wave check of the worked example in microstrip (3000/900 MHz, Tchebyscheff 0.1 dB,
# N = 5, H 0.031 in, Er 2.2, T 0.0014 in), both methods, run by hand where openEMS is installed:
#   1. the artwork as designed (no junction compensation);
#   2. compensated with the default shares;
#   3. compensated by the full-wave result of step 2, lengths and widths tuned for the band;
#   4. the same from step 3, step 2 teaching the tuning how the board answers a change;
#   5. the same from step 4, steps 2 and 3 teaching it.
# Each step prints quendrix-em's tables (circuit and full-wave side by side, with cell counts and
# run times), and steps 3 to 5 what the fit found and what the tuning predicts. About 10 to 15
# minutes a simulation on two cores, 10 simulations.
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

echo "== 3. tuned by the result of step 2 =="
"$layout" "${design[@]}" --compensate-em default --tune-widths --table --mm --openems tuned1
"$em" tuned1

echo "== 4. tuned by the result of step 3, step 2 teaching =="
"$layout" "${design[@]}" --compensate-em tuned1 --earlier-em default --tune-widths --table --mm --openems tuned2
"$em" tuned2

echo "== 5. tuned by the result of step 4, steps 2 and 3 teaching =="
"$layout" "${design[@]}" --compensate-em tuned2 --earlier-em tuned1 --earlier-em default --tune-widths --table --mm \
  --openems tuned3
"$em" tuned3
