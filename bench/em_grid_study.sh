#!/usr/bin/env bash
# The full-wave grid study: how the figures of quendrix-em move with the grid and the box, per
# design, against a reference on a finer grid in a larger box.
#
#   bench/em_grid_study.sh BUILD OUT [DESIGN...]
#
# BUILD holds quendrix-layout and quendrix-em; OUT gets one folder per design and set-up,
# OUT/DESIGN/SETUP/cristal (Cristal's board with the default compensation, so that its band is
# near the design's and its return loss means something; the half beside the magnetic wall),
# run one after the other. A set-up whose result is already there is not run again, so the study can be
# stopped and taken up again. At the end OUT/study.tsv gets every set-up's figures, read by
# `quendrix-em --report`, with its cell count and engine time. The designs are the worked
# example (ex), Tchebyscheff 0.05 dB N 7 at 2400 MHz on Er 3.55 (t7) and Tchebyscheff 0.1 dB N 5
# at 1500 MHz on Er 4.4 (t5); the set-ups are named in SETUPS below. It takes hours on two cores:
# run it with nohup, then read the table. The run's end is studied from the reference's long
# run with bench/em_retime.py.
set -euo pipefail
build=$(cd "$1" && pwd)
out=$2
shift 2
designs=("$@")
[[ ${#designs[@]} -gt 0 ]] || designs=(ex t7 t5)
mkdir -p "$out"
out=$(cd "$out" && pwd)

design_options() {
  case $1 in
    ex) echo "--f0 3000 --bw 900 --ripple 0.1 --n 5 --h 0.031 --er 2.2 --t 0.0014" ;;
    t7) echo "--f0 2400 --bw 480 --ripple 0.05 --n 7 --h 0.020 --er 3.55 --t 0.0014" ;;
    t5) echo "--f0 1500 --bw 600 --ripple 0.1 --n 5 --h 0.062 --er 4.4 --t 0.0014" ;;
    *) echo "em_grid_study.sh: no design '$1' (ex, t7, t5)" >&2; exit 2 ;;
  esac
}

# name and --em-grid value ("-": the default grid); the reference last, it is the longest.
# The cheapest first among the single moves; then all the cheap moves together (candidate).
SETUPS=(
  "default -"
  "margin10 margin=10"
  "edge20 edge=0.2"
  "wave30 wavelength=30"
  "sub3 substrate=3"
  "edge25 edge=0.25"
  "candidate edge=0.2,wavelength=30,margin=10,ringdown=40"
  "reference edge=0.1,wavelength=60,substrate=6,margin=30,ringdown=80"
)

for design in "${designs[@]}"; do
  options=$(design_options "$design")
  for setup in "${SETUPS[@]}"; do
    read -r name grid <<<"$setup"
    dir=$out/$design/$name
    [[ -s $dir/cristal/em-result.txt ]] && continue
    grid_option=()
    [[ $grid == - ]] || grid_option=(--em-grid "$grid")
    mkdir -p "$dir"
    # shellcheck disable=SC2086
    (cd "$dir" && "$build/quendrix-layout" --microstrip $options --method cristal --compensate --openems . "${grid_option[@]}")
    echo "== $design $name ($(date -u +%FT%TZ))"
    "$build/quendrix-em" "$dir" > "$dir/table.txt" || echo "== $design $name failed"
  done
done

# The table: one row per design and set-up.
{
  printf 'design\tsetup\tcells\tseconds\tcentre_MHz\tlow_MHz\thigh_MHz\tripple_dB\tleast_RL_dB\tskirt_dB\tmirror_dB\n'
  for design in "${designs[@]}"; do
    for setup in "${SETUPS[@]}"; do
      read -r name grid <<<"$setup"
      dir=$out/$design/$name
      [[ -s $dir/cristal/em-result.txt ]] || continue
      "$build/quendrix-em" --report "$dir" | awk -v d="$design" -v s="$name" '
        /^# Cristal: / { cells = $3; secs = $(NF - 1) }
        /^centre/ { c = $(NF - 2) } /^lower -3 dB/ { lo = $NF } /^upper -3 dB/ { hi = $NF }
        /^ripple/ { r = $NF } /^smallest return loss/ { rl = $NF }
        /^loss at/ && /skirt/ { sk = $NF } /^loss at/ && !/skirt/ { mi = $NF }
        END { printf "%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", d, s, cells, secs, c, lo, hi, r, rl, sk, mi }'
    done
  done
} > "$out/study.tsv"
column -t -s $'\t' "$out/study.tsv"
