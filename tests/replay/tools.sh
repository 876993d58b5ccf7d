#!/usr/bin/env bash
# Replays a fixed set of runs of quendrix-response, quendrix-layout, quendrix-em (and three
# scripted conversations of quendrix) with the programs of two build folders and compares them
# byte for byte.
#
#     bash tests/replay/tools.sh OLD_BUILD NEW_BUILD [--keep DIR]
#
# OLD_BUILD and NEW_BUILD are build folders holding quendrix, quendrix-response, quendrix-layout
# and quendrix-em. Each case runs once per build, in a fresh empty scratch folder (the same path
# for both builds, so that no path in a message tells them apart), with the shipped Quendrix.DEF
# copied in or not, after an optional set-up made with that build's own programs (a defaults file
# of other values or a damaged one, files to be replaced, a full-wave folder written by
# quendrix-layout --openems with a result fabricated beside it by a deterministic stand-in for
# the engine). The case passes when both builds agree on standard output, standard error, exit
# status, the set-up's own output and status, and every file left in the scratch folder: its
# name, type, permissions, link target and bytes.
#
# Masked before the comparison, and nothing else: the date and time the conversation prints
# ("Date:MM/DD/YYYY at HH:MM:SSHours", the mask of tests/replay/replay.py), and the process id
# in the name of a temporary file (NAME.partial-PID...) wherever one shows.
#
# A differing case prints one line naming what differs, followed by the first lines of the
# differences; --keep DIR copies the scratch folders and streams of each differing case to
# DIR/CASE. The last line is "N passed, N failed".
#
# Exit status: 0 when every case agrees, 1 when one differs, 2 on bad usage (a missing program
# included).
#
# The full-wave engine is never run: quendrix-em is given --python with a stand-in that answers
# the import check and, as "simulate.py", writes em-result.txt from the folder's circuit.s2p
# (the circuit's response shifted up in frequency, with a little loss), so that --report and
# quendrix-layout --compensate-em work on real figures.

set -u
export LC_ALL=C

usage() {
  sed -n '2,/^$/{s/^# \{0,1\}//;p}' "$0"
}

bad_usage() {
  echo "tools.sh: $1" >&2
  echo "usage: bash tests/replay/tools.sh OLD_BUILD NEW_BUILD [--keep DIR]" >&2
  exit 2
}

OLD="" NEW="" KEEP=""
while (($#)); do
  case $1 in
    --help | -h) usage; exit 0 ;;
    --keep) (($# >= 2)) || bad_usage "--keep needs a folder"; KEEP=$2; shift 2
      [[ -n $KEEP ]] || bad_usage "--keep needs a folder" ;;
    --keep=*) KEEP=${1#--keep=}; shift
      [[ -n $KEEP ]] || bad_usage "--keep needs a folder" ;;
    -*) bad_usage "unknown option $1" ;;
    *)
      if [[ -z $OLD ]]; then OLD=$1
      elif [[ -z $NEW ]]; then NEW=$1
      else bad_usage "one OLD and one NEW build folder only"
      fi
      shift ;;
  esac
done
[[ -n $OLD && -n $NEW ]] || bad_usage "two build folders are needed"

PROGRAMS=(quendrix quendrix-response quendrix-layout quendrix-em)
for build in "$OLD" "$NEW"; do
  for p in "${PROGRAMS[@]}"; do
    [[ -x $build/$p && -f $build/$p ]] || bad_usage "$build/$p is not an executable program"
  done
done

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SHIPPED_DEF=$HERE/../../Quendrix.DEF
[[ -f $SHIPPED_DEF ]] || bad_usage "the shipped defaults file $SHIPPED_DEF is missing"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/quendrix-tools.XXXXXX") || exit 2
cleanup() { rm -rf "$WORK"; }
trap cleanup EXIT
trap 'exit 130' INT TERM

# Each build's programs behind links of the same names, found on the PATH by name, so that the
# runs differ in nothing but the programs.
for side in old new; do
  mkdir -p "$WORK/bin/$side"
  build=$OLD
  [[ $side == new ]] && build=$NEW
  build=$(cd "$build" && pwd)
  for p in "${PROGRAMS[@]}"; do ln -s "$build/$p" "$WORK/bin/$side/$p"; done
done
BASE_PATH=/usr/local/bin:/usr/bin:/bin

# ---------------------------------------------------------------------------- the stand-in engine
ENGINE=$WORK/engine
mkdir -p "$ENGINE"

# A full-wave result made up from a circuit's Touchstone file: at each frequency f of the file,
# the circuit's S-parameters at f/scale (the board lies `scale` times higher), interpolated
# linearly in real and imaginary parts, S21 losing `loss` dB at f0 (more above, less below);
# only every `every`-th frequency is kept. The cell count comes from em-setup.txt, the run time
# from the cell count.
cat >"$ENGINE/board.awk" <<'EOF'
BEGIN { rad = atan2(0, -1) / 180; if (scale == "") scale = 1.04; if (loss == "") loss = 0.1; if (every == "") every = 1 }
FNR == NR { if ($1 == "cells") cells = $2; if ($1 == "f0") f0 = $2; next }
$1 ~ /^[!#]/ || NF == 0 { next }
{
  n++; f[n] = $1
  m = 10 ^ ($2 / 20); a = $3 * rad; r11[n] = m * cos(a); i11[n] = m * sin(a)
  m = 10 ^ ($4 / 20); a = $5 * rad; r21[n] = m * cos(a); i21[n] = m * sin(a)
}
END {
  printf "# cells %d\n# seconds %.1f\n# f_MHz re_S11 im_S11 re_S21 im_S21\n", cells, cells / 4096
  j = 1
  for (k = 1; k <= n; k++) {
    g = f[k] / scale
    while (j < n - 1 && f[j + 1] < g) j++
    t = (g - f[j]) / (f[j + 1] - f[j])
    if (t < 0) t = 0
    if (t > 1) t = 1
    if (k % every) continue
    keep = 10 ^ (-loss * f[k] / f0 / 20)
    printf "%.6f %.12e %.12e %.12e %.12e\n", f[k], r11[j] + t * (r11[j + 1] - r11[j]),
      i11[j] + t * (i11[j + 1] - i11[j]), keep * (r21[j] + t * (r21[j + 1] - r21[j])),
      keep * (i21[j] + t * (i21[j + 1] - i21[j]))
  }
}
EOF

# The python quendrix-em is given: it passes the import check and runs "simulate.py" by writing
# the made-up result; the Cristal run says, as the engine does, that it reached its time limit.
cat >"$ENGINE/python" <<EOF
#!/bin/bash
case \$1 in
  -c) exit 0 ;;
  simulate.py)
    echo "stand-in engine in \${PWD##*/}: \$(grep -c . simulate.py) lines of script"
    awk -v scale=1.05 -v loss=0.15 -f "$ENGINE/board.awk" em-setup.txt circuit.s2p >em-result.txt || exit 4
    [[ \${PWD##*/} == cristal ]] &&
      echo "RunFDTD: Warning: Max. number of timesteps was reached before the end-criteria of -50dB was reached... "
    exit 0 ;;
  *) exit 3 ;;
esac
EOF
# One whose simulation fails after a line of output.
cat >"$ENGINE/failing" <<'EOF'
#!/bin/bash
[[ $1 == -c ]] && exit 0
echo "stand-in engine: the simulation breaks down"
exit 5
EOF
chmod +x "$ENGINE/python" "$ENGINE/failing"

# ---------------------------------------------------------------------------- set-ups
# Each runs in the scratch folder with the build's programs first on the PATH.

def_other() { # a defaults file of other values (f0, bandwidth, N, z0 and both substrates)
  printf '%s\n' "Other defaults" "2400." "600." "1." "0.05" "3000." "30." "4." "75." "2." \
    "0.025" "10.2" "0.0007" "0.125" "3.0" "0.0007" "E.TXT" "D.TXT" >Quendrix.DEF
}
def_butterworth() { # Butterworth, N 6, a skirt of 2000 MHz, with comments and CR LF line ends
  sed -e '4s/^1\./2./' -e '8s/^5\./6./' -e '6s/^3600\./2000./' -e 's/$/\r/' "$SHIPPED_DEF" >Quendrix.DEF
}
def_damaged() { # the bandwidth is no number
  sed '3s/^900\./abc/' "$SHIPPED_DEF" >Quendrix.DEF
}
def_short() { # the file ends after the number of sections
  head -n 8 "$SHIPPED_DEF" >Quendrix.DEF
}
def_out_of_range() { # an impedance of 0
  sed '9s/^50\./0./' "$SHIPPED_DEF" >Quendrix.DEF
}
out_folder() { mkdir out; }
stale_files() { # files a run replaces: one of its own permissions, a link to one, a folder
  printf 'stale\n' >plot.svg && chmod 640 plot.svg
  printf 'stale\n' >ts-cristal.s2p && chmod 600 ts-cristal.s2p
  printf 'stale\n' >target.csv && ln -s target.csv link.csv
  mkdir folder.svg
}
stale_artwork() { # earlier artwork files, one of them read-only to its group and others
  printf 'stale\n' >p-cristal.gbr && chmod 644 p-cristal.gbr
  printf 'stale\n' >p-matthaei.dxf && chmod 600 p-matthaei.dxf
  ln -s elsewhere.svg p-cristal.svg
}
board() { # DIR [awk settings...]: the made-up result of DIR/em-setup.txt and DIR/circuit.s2p
  local dir=$1
  shift
  awk "$@" -f "$ENGINE/board.awk" "$dir/em-setup.txt" "$dir/circuit.s2p" >"$dir/em-result.txt"
}
em_setup() { # the worked example's full-wave set-up, both methods
  quendrix-layout --microstrip --openems em
}
em_result() { # ... and a result for each, the Cristal run cut by the engine's time limit
  em_setup && board em/matthaei -v scale=1.04 && board em/cristal -v scale=1.03 -v loss=0.2 &&
    echo "RunFDTD: Warning: Max. number of timesteps was reached before the end-criteria of -50dB was reached... " \
      >em/cristal/openems.log
}
em_result_cristal() { # Cristal's alone, at every second frequency (the fit takes half as long)
  quendrix-layout --microstrip --method cristal --openems em && board em/cristal -v every=2
}
em_two_results() { # ... and a second board of the same design drawn with the default shares
  em_result_cristal && quendrix-layout --microstrip --method cristal --compensate --openems em2 &&
    board em2/cristal -v scale=1.01 -v loss=0.05 -v every=2
}
em_other_design() { # ... and a result of a narrower design
  em_result_cristal && quendrix-layout --microstrip --bw 800 --method cristal --openems narrow &&
    board narrow/cristal -v every=2
}
em_line() { # the line check's set-up, and its result
  quendrix-layout --microstrip --openems em --em-line --em-coarse && board em/line -v scale=1.002 -v loss=0.02
}
em_line_setup() { quendrix-layout --microstrip --openems em --em-line --em-coarse; }
em_bad_result() { # a result whose S21 is not a number on one line
  em_result && sed -i '100s/ [^ ]*$/ nan/' em/matthaei/em-result.txt
}
em_bad_setup() { # a set-up without its band
  em_result && sed -i '/^flow /d' em/cristal/em-setup.txt
}
em_bad_circuit() { # a circuit file in other units
  em_result && sed -i 's/^# MHz S DB R 50/# GHz S RI R 50/' em/cristal/circuit.s2p
}

# ---------------------------------------------------------------------------- the cases
declare -a NAMES=()
declare -A C_DEF=() C_SETUP=() C_STDIN=() C_MASK=() C_ARGS=()

# One case a line: NAME DEFAULTS SETUP PROGRAM ARGUMENTS..., DEFAULTS "def" for the shipped
# Quendrix.DEF or "-" for none, SETUP a set-up above or "-"; arguments in shell quoting.
# $ENGINE expands to the stand-in engine's folder.
add_cases() {
  local line name def setup
  while IFS= read -r line; do
    [[ $line =~ ^[[:space:]]*(#|$) ]] && continue
    eval "set -- $line"
    name=$1 def=$2 setup=$3
    shift 3
    [[ -z ${C_ARGS[$name]+x} ]] || { echo "tools.sh: case $name given twice" >&2; exit 2; }
    NAMES+=("$name")
    C_DEF[$name]=$def
    C_SETUP[$name]=$setup
    C_STDIN[$name]=""
    C_MASK[$name]=""
    C_ARGS[$name]=$(printf '%q ' "$@")
  done
}

# A conversation of quendrix: NAME [crlf], its answers one a line on standard input.
conversation() {
  local name=$1 answers=$WORK/answers/$1
  mkdir -p "$WORK/answers"
  if [[ ${2:-} == crlf ]]; then sed 's/$/\r/' >"$answers"; else cat >"$answers"; fi
  NAMES+=("$name")
  C_DEF[$name]=def
  C_SETUP[$name]=-
  C_STDIN[$name]=$answers
  C_MASK[$name]=date
  C_ARGS[$name]=quendrix
}

# Long runs first, so that the parallel runs end together.
add_cases <<'EOF'
# --------------------------------------------------- quendrix-layout --compensate-em
lay-comp-em-both           -   em_result          quendrix-layout --microstrip --compensate-em em --table --prefix board
lay-comp-em-widths         -   em_result_cristal  quendrix-layout --microstrip --method cristal --compensate-em em --tune-widths --table --mm --openems em2
lay-comp-em-earlier        -   em_two_results     quendrix-layout --microstrip --method=cristal --compensate-em=em2 --earlier-em em --prefix c --table
lay-comp-em-earlier-other  -   em_other_design    quendrix-layout --microstrip --method cristal --compensate-em em --earlier-em narrow --table
lay-comp-em-other-design   -   em_result_cristal  quendrix-layout --microstrip --method cristal --bw 800 --compensate-em em --table
lay-comp-em-stripline      -   em_result_cristal  quendrix-layout --stripline --method cristal --compensate-em em --table
lay-comp-em-missing-method -   em_result_cristal  quendrix-layout --microstrip --compensate-em em --table
lay-comp-em-no-result      -   em_setup           quendrix-layout --microstrip --compensate-em em --table
lay-comp-em-nowhere        -   -                  quendrix-layout --microstrip --table --compensate-em nowhere
lay-comp-em-with-shares    -   em_result_cristal  quendrix-layout --microstrip --method cristal --compensate-em em --shares 0.5,0.5 --table
lay-tune-widths-alone      -   -                  quendrix-layout --microstrip --table --compensate --tune-widths
lay-earlier-em-alone       -   -                  quendrix-layout --microstrip --table --earlier-em x

# --------------------------------------------------- quendrix-response
resp-help                  -   -                  quendrix-response --help
resp-help-after-bad        -   -                  quendrix-response --frobnicate --svg --help
resp-default               -   -                  quendrix-response
resp-default-def           def -                  quendrix-response
resp-def-other             -   def_other          quendrix-response --points 41
resp-def-other-microstrip  -   def_other          quendrix-response --microstrip --points 41 --rho 1
resp-def-other-stripline   -   def_other          quendrix-response --stripline --points 41 --tand 0.002
resp-def-butterworth-crlf  -   def_butterworth    quendrix-response --points 41
resp-def-butterworth-skirt -   def_butterworth    quendrix-response --attenuation 30 --points 41
resp-def-damaged           -   def_damaged        quendrix-response
resp-def-damaged-given     -   def_damaged        quendrix-response --bw 900
resp-def-short             -   def_short          quendrix-response --points 5
resp-def-out-of-range      -   def_out_of_range   quendrix-response --points 5
resp-band                  def -                  quendrix-response --from 2400 --to 3600 --points 9
resp-equals-forms          -   -                  quendrix-response --f0=2400 --bw=600 --z0=75 --from=1000 --to=3800 --points=29
resp-sweep-extremes        -   -                  quendrix-response --from 0 --to 1000000 --points 2
resp-sweep-fine            -   -                  quendrix-response --from 2999 --to 3001 --points 201
resp-microstrip            def -                  quendrix-response --microstrip --points 81
resp-microstrip-substrate  -   -                  quendrix-response --microstrip --h 0.025 --er 10.2 --t 0.0007 --points 81
resp-microstrip-thin       -   -                  quendrix-response --microstrip --t 0 --points 41
resp-microstrip-losses     -   -                  quendrix-response --microstrip --tand 0.0009 --rho 1 --from 2550 --to 3450 --points 31
resp-microstrip-rough      -   -                  quendrix-response --microstrip --tand 0.0009 --rho 1 --roughness 0.00005 --points 61
resp-microstrip-tand-only  -   -                  quendrix-response --microstrip --tand=0.004 --points 41
resp-stripline             -   -                  quendrix-response --stripline --points 81
resp-stripline-losses      -   -                  quendrix-response --stripline --tand 0.001 --rho 1.5 --roughness 0.0001 --points 61
resp-stripline-t0-losses   -   -                  quendrix-response --stripline --t 0 --rho 1 --tand 0.0005 --points 21
resp-lossless-zeros        -   -                  quendrix-response --microstrip --tand 0 --rho 0 --roughness 0 --points 21
resp-load-required-even    -   -                  quendrix-response --n 4 --load required --from 2000 --to 4000 --points 41
resp-load-required-ms      -   -                  quendrix-response --microstrip --n 6 --load=required --rho 1 --points 41
resp-load-75               -   -                  quendrix-response --load 75 --points 41
resp-load-75-stripline     -   -                  quendrix-response --stripline --load 75 --points 41
resp-n-even-ripple         -   -                  quendrix-response --n 6 --ripple 0.5 --points 41
resp-n-2                   -   -                  quendrix-response --n 2 --ripple 3 --points 21
resp-n-40                  -   -                  quendrix-response --n 40 --from 2000 --to 4000 --points 21
resp-skirt-above           -   -                  quendrix-response --skirt 4000 --attenuation 30 --points 41
resp-skirt-below           -   -                  quendrix-response --skirt 2000 --attenuation 50 --points 41
resp-attenuation-only      -   -                  quendrix-response --attenuation 60 --points 21
resp-skirt-only            def -                  quendrix-response --skirt 3500 --points 21
resp-butterworth           -   -                  quendrix-response --response butterworth --n 7 --points 41
resp-butterworth-skirt     -   -                  quendrix-response --response butterworth --skirt 4200 --attenuation 25 --points 41
resp-butterworth-ms        -   -                  quendrix-response --response=butterworth --microstrip --n 3 --rho 1 --points 41
resp-narrow-band           -   -                  quendrix-response --f0 10000 --bw 100 --n 3 --from 9800 --to 10200 --points 41
resp-wide-band             -   -                  quendrix-response --f0 1000 --bw 1900 --points 101
resp-outputs               -   out_folder         quendrix-response --touchstone out/bpf --svg out/bpf.svg --from 2400 --to 3600 --points 101
resp-outputs-losses        def -                  quendrix-response --microstrip --rho 1 --tand 0.001 --roughness 0.00004 --load required --touchstone ms --svg ms.svg --points 51
resp-outputs-stripline     -   -                  quendrix-response --stripline --load 60 --touchstone=sl --svg=sl.svg --points 51 --response butterworth
resp-outputs-replace       -   stale_files        quendrix-response --svg plot.svg --touchstone ts --points 11
resp-outputs-link          -   stale_files        quendrix-response --svg link.csv --points 11
resp-svg-devnull           -   -                  quendrix-response --svg /dev/null --touchstone /dev/null --points 11

# --------------------------------------------------- quendrix-response: Monte-Carlo
mc-microstrip              -   -                  quendrix-response --microstrip --monte-carlo 40 --tol-er 0.02 --tol-h 0.001 --tol-t 0.0002 --tol-w 0.0005 --tol-w-local --tol-len 0.002 --n 5 --attenuation 12 --max-loss 0.5 --seed 7 --samples boards.csv --svg envelope.svg --from 2000 --to 4000 --points 81
mc-microstrip-threads      -   -                  quendrix-response --microstrip --monte-carlo 40 --tol-er 0.02 --tol-h 0.001 --tol-t 0.0002 --tol-w 0.0005 --tol-w-local --tol-len 0.002 --n 5 --attenuation 12 --max-loss 0.5 --seed 7 --samples boards.csv --threads 3
mc-stripline-normal        -   -                  quendrix-response --stripline --monte-carlo 30 --tol-er 0.03 --tol-w 0.001 --tol-len 0.001 --normal --seed 18446744073709551615 --threads 1 --rho 1 --tand 0.001 --samples s.csv --svg s.svg --points 61
mc-losses-defaults-mask    def -                  quendrix-response --microstrip --monte-carlo 25 --tol-er 0.01 --tol-w=0.0003 --rho 1 --tand 0.0009 --seed 0 --samples b.csv
mc-derived-n               -   -                  quendrix-response --microstrip --skirt 3700 --attenuation 20 --monte-carlo 20 --tol-h 0.002 --seed 3
mc-butterworth             -   -                  quendrix-response --stripline --response butterworth --n 4 --monte-carlo 20 --tol-t 0.0003 --tol-len 0.003 --seed 11 --svg b.svg --points 41
mc-one-board               -   -                  quendrix-response --microstrip --monte-carlo 1
mc-touchstone              -   -                  quendrix-response --microstrip --monte-carlo 5 --tol-er 0.01 --touchstone nominal --seed 2
mc-def-other               -   def_other          quendrix-response --microstrip --monte-carlo 15 --tol-er 0.02 --tol-len 0.001 --samples o.csv
mc-outputs-replace         -   stale_files        quendrix-response --microstrip --monte-carlo 10 --tol-er 0.02 --samples link.csv --svg plot.svg --points 21

# --------------------------------------------------- quendrix-response: refusals
resp-bad-unknown           -   -                  quendrix-response --frobnicate
resp-bad-argument          -   -                  quendrix-response extra
resp-bad-help-value        -   -                  quendrix-response --help=yes
resp-bad-missing-value     -   -                  quendrix-response --f0
resp-bad-empty-value       -   -                  quendrix-response --touchstone=
resp-bad-not-number        -   -                  quendrix-response --f0 abc
resp-bad-trailing          -   -                  quendrix-response --bw 900MHz
resp-bad-infinite          -   -                  quendrix-response --f0 1e400
resp-bad-nan               -   -                  quendrix-response --ripple nan
resp-bad-f0                -   -                  quendrix-response --f0=-1
resp-bad-bw                -   -                  quendrix-response --bw 7000
resp-bad-bw-zero           -   -                  quendrix-response --bw 0
resp-bad-ripple            -   -                  quendrix-response --ripple 0
resp-bad-response          -   -                  quendrix-response --response elliptic
resp-bad-n-high            -   -                  quendrix-response --n 41
resp-bad-n-low             -   -                  quendrix-response --n 1
resp-bad-n-fraction        -   -                  quendrix-response --n 2.5
resp-bad-n-and-skirt       -   -                  quendrix-response --n 5 --skirt 3600
resp-bad-skirt-inband      -   -                  quendrix-response --skirt 3000
resp-bad-attenuation       -   -                  quendrix-response --attenuation 0.05
resp-bad-z0                -   -                  quendrix-response --z0 0
resp-bad-load-zero         -   -                  quendrix-response --load 0
resp-bad-load-word         -   -                  quendrix-response --load foo
resp-bad-from              -   -                  quendrix-response --from -1
resp-bad-to-order          -   -                  quendrix-response --from 100 --to 50
resp-bad-to-high           -   -                  quendrix-response --to 2000000
resp-bad-points            -   -                  quendrix-response --points 1
resp-bad-points-high       -   -                  quendrix-response --points 100002
resp-bad-two-constructions -   -                  quendrix-response --microstrip --stripline
resp-bad-er                -   -                  quendrix-response --microstrip --er 0.5
resp-bad-h                 -   -                  quendrix-response --stripline --h 0
resp-bad-t                 -   -                  quendrix-response --microstrip --t 0.05
resp-bad-unrealizable      -   -                  quendrix-response --microstrip --z0 1000
resp-bad-tand-ideal        -   -                  quendrix-response --tand 0.001
resp-bad-rho-ideal         -   -                  quendrix-response --rho 1
resp-bad-roughness-ideal   -   -                  quendrix-response --roughness 0.0001
resp-bad-rho               -   -                  quendrix-response --microstrip --rho -1
resp-bad-roughness         -   -                  quendrix-response --microstrip --roughness nan
resp-bad-tand              -   -                  quendrix-response --stripline --tand=-0.001
resp-bad-svg-value         -   -                  quendrix-response --svg
resp-bad-svg-nodir         -   -                  quendrix-response --svg nodir/x.svg --touchstone t
resp-bad-svg-folder        -   stale_files        quendrix-response --touchstone ts --svg folder.svg
resp-bad-same-file         -   -                  quendrix-response --touchstone x --svg x-cristal.s2p
resp-bad-mc-ideal          -   -                  quendrix-response --monte-carlo 10
resp-bad-mc-zero           -   -                  quendrix-response --microstrip --monte-carlo 0
resp-bad-mc-high           -   -                  quendrix-response --microstrip --monte-carlo 1000001
resp-bad-tol-without-mc    -   -                  quendrix-response --microstrip --tol-er 0.1
resp-bad-samples-without   -   -                  quendrix-response --microstrip --samples s.csv
resp-bad-tol-er            -   -                  quendrix-response --microstrip --monte-carlo 5 --tol-er 1
resp-bad-tol-er-negative   -   -                  quendrix-response --microstrip --monte-carlo 5 --tol-er -0.1
resp-bad-tol-h             -   -                  quendrix-response --microstrip --monte-carlo 5 --tol-h 0.05
resp-bad-tol-w             -   -                  quendrix-response --microstrip --monte-carlo 5 --tol-w 0.5
resp-bad-tol-len           -   -                  quendrix-response --stripline --monte-carlo 5 --tol-len 1
resp-bad-tol-w-local-value -   -                  quendrix-response --microstrip --monte-carlo 5 --tol-w-local=1
resp-bad-seed              -   -                  quendrix-response --microstrip --monte-carlo 5 --seed -1
resp-bad-seed-range        -   -                  quendrix-response --microstrip --monte-carlo 5 --seed 18446744073709551616
resp-bad-threads           -   -                  quendrix-response --microstrip --monte-carlo 5 --threads 0
resp-bad-threads-high      -   -                  quendrix-response --microstrip --monte-carlo 5 --threads 257
resp-bad-max-loss          -   -                  quendrix-response --microstrip --monte-carlo 5 --max-loss 0
resp-bad-envelope-size     -   -                  quendrix-response --microstrip --monte-carlo 1000 --points 100001 --svg e.svg

# --------------------------------------------------- quendrix-layout
lay-help                   -   -                  quendrix-layout --help
lay-microstrip             -   -                  quendrix-layout --microstrip --prefix ms --table
lay-microstrip-def         def -                  quendrix-layout --microstrip --prefix ms
lay-stripline              -   -                  quendrix-layout --stripline --prefix sl --table
lay-microstrip-mm          -   out_folder         quendrix-layout --microstrip --mm --method cristal --prefix out/mm --table --feed-length 10 --via-drill 0.3 --via-pad 0.6 --via-pitch 0.9
lay-stripline-mm           -   -                  quendrix-layout --stripline --mm --method matthaei --prefix x --table
lay-inch-vias              -   -                  quendrix-layout --microstrip --method cristal --table --feed-length 1.5 --via-drill 0.012 --via-pad 0.025 --via-pitch 0.06
lay-substrate              -   -                  quendrix-layout --microstrip --h 0.025 --er 10.2 --t 0.0007 --prefix hi --table
lay-def-other-microstrip   -   def_other          quendrix-layout --microstrip --prefix o --table --via-drill 0.01 --via-pad 0.02 --via-pitch 0.03
lay-def-other-stripline    -   def_other          quendrix-layout --stripline --table --mm
lay-def-butterworth        -   def_butterworth    quendrix-layout --microstrip --table
lay-butterworth-n3         -   -                  quendrix-layout --microstrip --response butterworth --n 3 --prefix b --table
lay-skirt                  -   -                  quendrix-layout --microstrip --skirt 4000 --attenuation 30 --table
lay-compensate             -   -                  quendrix-layout --microstrip --compensate --prefix c --table
lay-compensate-stripline   -   -                  quendrix-layout --stripline --compensate --prefix c --table --mm
lay-shares                 -   -                  quendrix-layout --microstrip --shares 0.5,0.3 --prefix s --table --mm
lay-shares-stripline       -   -                  quendrix-layout --stripline --method cristal --shares=0.7,0.2 --prefix s
lay-shares-limits          -   -                  quendrix-layout --microstrip --method cristal --shares -4,4 --table
lay-shares-zero            -   -                  quendrix-layout --microstrip --shares 0,0 --table
lay-replace                -   stale_artwork      quendrix-layout --microstrip --prefix p
lay-openems                -   -                  quendrix-layout --microstrip --openems em --table
lay-openems-coarse         -   -                  quendrix-layout --microstrip --method cristal --compensate --em-coarse --mm --openems em
lay-openems-line           -   -                  quendrix-layout --microstrip --openems em --em-line --em-coarse
lay-openems-whole          -   -                  quendrix-layout --microstrip --method cristal --openems em --em-whole --em-coarse
lay-openems-grid           -   -                  quendrix-layout --microstrip --method cristal --openems em --em-grid edge=0.25,wavelength=30,substrate=3,margin=10,ringdown=40
lay-openems-with-files     -   -                  quendrix-layout --microstrip --method cristal --shares 0.6,0.4 --openems em --prefix p --table
lay-openems-replace        -   em_result          quendrix-layout --microstrip --method cristal --compensate --openems em
lay-bad-nothing            -   -                  quendrix-layout --microstrip
lay-bad-no-construction    -   -                  quendrix-layout --table
lay-bad-unknown            -   -                  quendrix-layout --microstrip --table --frobnicate
lay-bad-load               -   -                  quendrix-layout --microstrip --table --load 75
lay-bad-tand               -   -                  quendrix-layout --microstrip --table --tand 0.001
lay-bad-sweep              -   -                  quendrix-layout --microstrip --table --from 1
lay-bad-touchstone         -   -                  quendrix-layout --microstrip --table --touchstone t
lay-bad-monte-carlo        -   -                  quendrix-layout --microstrip --table --monte-carlo 5
lay-bad-method             -   -                  quendrix-layout --microstrip --table --method both2
lay-bad-design-value       -   -                  quendrix-layout --microstrip --table --n 41
lay-bad-def-damaged        -   def_damaged        quendrix-layout --microstrip --table
lay-bad-def-other-via-pad  -   def_other          quendrix-layout --microstrip --table
lay-bad-via-pad-drill      -   -                  quendrix-layout --microstrip --table --via-pad 0.3 --mm
lay-bad-via-pad-inches     -   -                  quendrix-layout --microstrip --table --via-pad 0.3
lay-bad-via-pad-stub       -   -                  quendrix-layout --microstrip --table --mm --via-pad 4 --via-pitch 5
lay-bad-via-pitch          -   -                  quendrix-layout --microstrip --table --mm --via-pitch 0.5
lay-bad-via-drill          -   -                  quendrix-layout --microstrip --table --via-drill 0
lay-bad-feed-short         -   -                  quendrix-layout --microstrip --table --feed-length 0.05
lay-bad-feed-zero          -   -                  quendrix-layout --microstrip --table --feed-length 0
lay-bad-overlap-h          -   -                  quendrix-layout --microstrip --h 0.2 --table
lay-bad-overlap-bw         -   -                  quendrix-layout --microstrip --bw 300 --table
lay-bad-unrealizable       -   -                  quendrix-layout --stripline --z0 1000 --table
lay-bad-shares-word        -   -                  quendrix-layout --microstrip --table --shares 0.5,x
lay-bad-shares-one         -   -                  quendrix-layout --microstrip --table --shares 0.5
lay-bad-shares-range       -   -                  quendrix-layout --microstrip --table --shares -4.01,0
lay-bad-shares-compensate  -   -                  quendrix-layout --microstrip --table --compensate --shares=1,1
lay-bad-openems-stripline  -   -                  quendrix-layout --stripline --openems x
lay-bad-openems-empty      -   -                  quendrix-layout --microstrip --openems=
lay-bad-em-line            -   -                  quendrix-layout --microstrip --table --em-line
lay-bad-em-coarse          -   -                  quendrix-layout --microstrip --table --em-coarse
lay-bad-em-whole           -   -                  quendrix-layout --microstrip --table --em-whole
lay-bad-em-grid            -   -                  quendrix-layout --microstrip --openems em --em-grid substrate=2.5
lay-bad-prefix-empty       -   -                  quendrix-layout --microstrip --prefix=
lay-bad-prefix-nodir       -   -                  quendrix-layout --microstrip --prefix nodir/p --table
lay-bad-mm-value           -   -                  quendrix-layout --microstrip --table --mm=1

# --------------------------------------------------- quendrix-em
em-help                    -   -                  quendrix-em --help
em-help-after-python       -   -                  quendrix-em --python --help
em-bad-unknown             -   -                  quendrix-em --frobnicate x
em-bad-no-folder           -   -                  quendrix-em
em-bad-no-folder-report    -   -                  quendrix-em --report
em-bad-python-value        -   -                  quendrix-em --python
em-bad-python-empty        -   -                  quendrix-em --python= x
em-bad-two-folders         -   -                  quendrix-em a b
em-no-simulation           def -                  quendrix-em --report .
em-no-folder               -   -                  quendrix-em --report nowhere
em-no-result               -   em_setup           quendrix-em --report em
em-report                  -   em_result          quendrix-em --report em
em-report-one-folder       -   em_result          quendrix-em --report em/matthaei
em-report-line             -   em_line            quendrix-em --report em
em-report-bad-result       -   em_bad_result      quendrix-em --report em
em-report-bad-setup        -   em_bad_setup       quendrix-em --report em
em-report-bad-circuit      -   em_bad_circuit     quendrix-em --report em
em-standin                 -   em_setup           quendrix-em --python "$ENGINE/python" em
em-standin-line            -   em_line_setup      quendrix-em --python="$ENGINE/python" em/line
em-standin-fails           -   em_setup           quendrix-em --python "$ENGINE/failing" em
em-no-engine               -   em_setup           quendrix-em --python /bin/false em
EOF

# The worked example through all three reports: electrical, microstrip dimensions, analysis with
# losses, each stored.
conversation conv-worked-example <<'EOF'







1
e.txt
1




1
d.txt
1
2400
3600
9
0.0009
1

1
a.txt
4
EOF

# Butterworth by skirt, stripline, a re-run in microstrip, a new Tchebyscheff design, the end.
conversation conv-butterworth-stripline <<'EOF'
2400
600
2
2
3000
30
75
0
1
2

10.2
0
1
STRIP.TXT
3
1
0.031


0
2


1
0.05
1
4

1
ELECTRICAL.TXT
3
EOF

# CR LF answers, values kept at their defaults or asked again, the defaults file refused as a
# report name, stripline analysis with losses and default frequencies out of range.
conversation conv-odd-answers crlf <<'EOF'
0
-5
1.4
0.5
1
41
1
3

1
Quendrix.DEF
r1
1
2



0
1
0
1e7
500
0.001
2
0.0001

4
EOF

# ---------------------------------------------------------------------------- running and comparing
DATE_MASK='s#Date:.{2}/.{2}/.{4} at .{2}:.{2}:.{2}Hours#Date:<stamp>#g'
PID_MASK='s#\.partial-[0-9]+#.partial-<pid>#g'

# Runs case NAME with build SIDE in $WORK/c/NAME/run, then keeps the folder as SIDE.
run_side() {
  local name=$1 side=$2 dir=$WORK/c/$1 status
  local run=$dir/run
  rm -rf "$run"
  mkdir -p "$run"
  (
    cd "$run" || exit 99
    export PATH=$WORK/bin/$side:$BASE_PATH
    [[ ${C_DEF[$name]} == def ]] && cp "$SHIPPED_DEF" Quendrix.DEF
    if [[ ${C_SETUP[$name]} != - ]]; then
      "${C_SETUP[$name]}" >"$dir/$side.setup" 2>&1
      echo "set-up status $?" >>"$dir/$side.setup"
    fi
    eval "set -- ${C_ARGS[$name]}"
    timeout 120 "$@" <"${C_STDIN[$name]:-/dev/null}" >"$dir/$side.stdout" 2>"$dir/$side.stderr"
    echo $? >"$dir/$side.status"
  )
  # The masks: the conversation's date, a process id in a temporary's name.
  local f
  while IFS= read -r -d '' f; do
    mv "$f" "$(dirname "$f")/$(basename "$f" | sed -E "$PID_MASK")"
  done < <(find "$run" -depth -name '*.partial-[0-9]*' -print0)
  sed -i -E "$PID_MASK" "$dir/$side.stdout" "$dir/$side.stderr"
  if [[ ${C_MASK[$name]} == date ]]; then
    sed -i -E "$DATE_MASK" "$dir/$side.stdout"
    find "$run" -type f -exec sed -i -E "$DATE_MASK" {} +
  fi
  (cd "$run" && find . -mindepth 1 \( -type l -printf '%y %m %P -> %l\n' \) -o -printf '%y %m %P\n' |
    sort >"$dir/$side.files")
  rm -rf "${dir:?}/$side"
  mv "$run" "$dir/$side"
}

# Both runs of NAME and the verdict: nothing in $WORK/c/NAME/verdict when they agree, else what
# differs on its first line and the first lines of the differences after it.
compare_case() {
  local name=$1 dir=$WORK/c/$1 what=() details=""
  run_side "$name" old
  run_side "$name" new
  cd "$dir" || return
  local old new
  old=$(<old.status) new=$(<new.status)
  [[ $old == "$new" ]] || what+=("status $old -> $new")
  for s in stdout stderr setup; do
    [[ -e old.$s || -e new.$s ]] || continue
    if ! cmp -s old.$s new.$s 2>/dev/null; then
      what+=("$s")
      details+=$(diff -a -u --label old/$s --label new/$s old.$s new.$s 2>&1 | head -n 8)$'\n'
    fi
  done
  if ! cmp -s old.files new.files; then
    what+=("file list")
    details+=$(diff -u --label old/files --label new/files old.files new.files | head -n 8)$'\n'
  fi
  local line type path
  while IFS= read -r line; do
    type=${line%% *}
    path=${line#* * }
    [[ $type == f ]] || continue
    grep -qxF -- "$line" new.files || continue
    if ! cmp -s "old/$path" "new/$path"; then
      what+=("file '$path'")
      details+=$(diff -a -u --label "old/$path" --label "new/$path" "old/$path" "new/$path" 2>&1 | head -n 8)$'\n'
    fi
  done <old.files
  if ((${#what[@]})); then
    local summary
    summary=$(printf '%s, ' "${what[@]}")
    { echo "DIFF $name: ${summary%, }"; printf '%s' "$details" | head -n 12 | sed 's/^/    /'; } >verdict
  else
    : >verdict
  fi
}

JOBS=$(nproc 2>/dev/null || echo 2)
((JOBS < 2)) && JOBS=2
for name in "${NAMES[@]}"; do
  while (($(jobs -rp | wc -l) >= JOBS)); do wait -n; done
  compare_case "$name" &
done
wait

passed=0 failed=0
for name in "${NAMES[@]}"; do
  verdict=$WORK/c/$name/verdict
  if [[ -f $verdict && ! -s $verdict ]]; then
    passed=$((passed + 1))
    continue
  fi
  failed=$((failed + 1))
  if [[ -s $verdict ]]; then cat "$verdict"; else echo "DIFF $name: the case did not complete"; fi
  if [[ -n $KEEP ]]; then
    mkdir -p "$KEEP/$name"
    cp -a "$WORK/c/$name/." "$KEEP/$name/"
    [[ -n ${C_STDIN[$name]} ]] && cp "${C_STDIN[$name]}" "$KEEP/$name/answers.txt"
    printf '%s\n' "${C_ARGS[$name]}" >"$KEEP/$name/command.txt"
  fi
done
echo "$passed passed, $failed failed"
((failed == 0))
