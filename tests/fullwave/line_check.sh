#!/usr/bin/env bash
# The full-wave path end to end: quendrix-layout writes the openEMS simulation of a plain line of
# the system impedance between two ports (coarse mesh), quendrix-em runs it and writes em.s2p, and
# the line must pass: |S21| within 0.2 dB of 0 dB and |S11| below -20 dB from 0.1·f0 to 2·f0, in
# microstrip and in stripline (the defaults file's constructions), each as the half line beside
# the magnetic wall (the default) and as the whole line (--em-whole), and in each construction the
# two must agree within 0.01 dB in |S21| at every frequency: the check of the symmetry.
#   line_check.sh BUILD_DIR      exit 77 (skipped) where openEMS is not installed
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quendrix-em-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

if ! { python3 -c 'import CSXCAD, openEMS' || /usr/bin/python3 -c 'import CSXCAD, openEMS'; } 2> /dev/null; then
  echo "skipped: openEMS is not installed (Debian's openems and python3-openems)"
  exit 77
fi

for construction in microstrip stripline; do
  for model in half whole; do
    whole=()
    [[ $model == whole ]] && whole=(--em-whole)
    run=$construction-$model
    "$build/quendrix-layout" "--$construction" --openems "$run" --em-line --em-coarse "${whole[@]}"
    "$build/quendrix-em" "$run" > "$run.txt"
    echo "== the $model line in $construction"
    cat "$run.txt"
    test -s "$run/line/em.s2p"
    grep -q '^# MHz S DB R 50' "$run/line/em.s2p"
    awk '
      /^largest \|S21\| departure/ { s21 = $NF }
      /^largest \|S11\|, dB/       { s11 = $NF }
      END {
        if (s21 == "" || s11 == "") { print "the table has no line figures"; exit 1 }
        if (s21 + 0 > 0.2)   { print "|S21| departs " s21 " dB from 0 dB (at most 0.2)"; exit 1 }
        if (s11 + 0 >= -20)  { print "|S11| reaches " s11 " dB (below -20 wanted)"; exit 1 }
        print "line check passed: |S21| within " s21 " dB of 0 dB, |S11| at most " s11 " dB"
      }' "$run.txt"
  done

  # |S21| in dB is the fourth column of the Touchstone rows.
  paste <(grep -v '^[!#]' "$construction-half/line/em.s2p") <(grep -v '^[!#]' "$construction-whole/line/em.s2p") |
    awk -v construction="$construction" '
    { n++; d = $4 - $13; if (d < 0) d = -d; if (d > worst) { worst = d; at = $1 } }
    END {
      if (n != 800) { print "the half and whole lines hold " n " rows, not 800 each"; exit 1 }
      if (worst > 0.01) {
        print "the half and whole lines in " construction " differ by " worst " dB in |S21| at " at " MHz (at most 0.01)"
        exit 1
      }
      printf "symmetry check passed: the half and whole lines in %s agree within %.4f dB in |S21|\n", construction, worst
    }'
done
