#!/usr/bin/env bash
# The full-wave check of the worked example (3000/900 MHz, Tchebyscheff 0.1 dB, N = 5) in
# microstrip (H 0.031 in, Er 2.2, T 0.0014 in) or in stripline (B 0.062 in, Er 2.2, T 0.0014 in),
# both methods or one, run by hand where openEMS is installed:
#   1. the artwork as designed (no junction compensation);
#   2. compensated with the default shares;
#   3. compensated by the full-wave result of step 2, lengths and widths tuned for the band;
#   4. the same from step 3, step 2 teaching the tuning how the board answers a change;
#   5. the same from step 4, steps 2 and 3 teaching it.
# Each step prints quendrix-em's tables (circuit and full-wave side by side, with cell counts and
# run times), and steps 3 to 5 what the fit found and what the tuning predicts. About 10 to 15
# minutes a simulation on two cores, 10 simulations.
#   bench/em_worked_example.sh BUILD_DIR [WORK_DIR [microstrip|stripline [METHOD [LAST_STEP]]]]
# (run from a folder without Quendrix.DEF, or with the shipped one). METHOD is matthaei, cristal
# or both (the default); LAST_STEP (1 to 5, default 5) ends the run after that step.
set -euo pipefail
build=$(cd "$1" && pwd)
work=${2:-em-worked-example}
construction=${3:-microstrip}
method=${4:-both}
last=${5:-5}
electrical=(--f0 3000 --bw 900 --response tchebyscheff --ripple 0.1 --n 5 --z0 50)
case $construction in
  microstrip) design=(--microstrip "${electrical[@]}" --h 0.031 --er 2.2 --t 0.0014) ;;
  stripline) design=(--stripline "${electrical[@]}" --h 0.062 --er 2.2 --t 0.0014) ;;
  *) echo "em_worked_example.sh: '$construction' is neither microstrip nor stripline" >&2; exit 2 ;;
esac
case $method in
  both) ;;
  matthaei | cristal) design+=(--method "$method") ;;
  *) echo "em_worked_example.sh: '$method' is not matthaei, cristal or both" >&2; exit 2 ;;
esac
if ! [[ $last =~ ^[1-5]$ ]]; then echo "em_worked_example.sh: the last step is 1 to 5, not '$last'" >&2; exit 2; fi
mkdir -p "$work"
cd "$work"
layout="$build/quendrix-layout"
em="$build/quendrix-em"

echo "== 1. as designed =="
"$layout" "${design[@]}" --openems designed
"$em" designed
((last >= 2)) || exit 0

echo "== 2. compensated, default shares =="
"$layout" "${design[@]}" --compensate --openems default
"$em" default
((last >= 3)) || exit 0

echo "== 3. tuned by the result of step 2 =="
"$layout" "${design[@]}" --compensate-em default --tune-widths --table --mm --openems tuned1
"$em" tuned1
((last >= 4)) || exit 0

echo "== 4. tuned by the result of step 3, step 2 teaching =="
"$layout" "${design[@]}" --compensate-em tuned1 --earlier-em default --tune-widths --table --mm --openems tuned2
"$em" tuned2
((last >= 5)) || exit 0

echo "== 5. tuned by the result of step 4, steps 2 and 3 teaching =="
"$layout" "${design[@]}" --compensate-em tuned2 --earlier-em tuned1 --earlier-em default --tune-widths --table --mm \
  --openems tuned3
"$em" tuned3
