#!/usr/bin/env bash
# The artwork read by other programs than ours: gerbv renders each Gerber file with its drill
# file, and ezdxf reads each DXF file with the outline of the Gerber file (dxf_outline.py).
#   check_with_tools.sh BUILD_DIR
# Needs gerbv and Debian's python3-ezdxf (run by /usr/bin/python3, where that package installs).
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quendrix-artwork-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

"$build/quendrix-layout" --microstrip --prefix ms
"$build/quendrix-layout" --stripline --mm --prefix sl
"$build/quendrix-layout" --microstrip --prefix msb --board
"$build/quendrix-layout" --stripline --mm --prefix slb --board --mask-cover
"$build/quendrix-layout" --microstrip --n 4 --response butterworth --er 10.2 --h 0.025 --mm --via-drill 0.3 --via-pad 0.6 --prefix bw

status=0
for gbr in ms-*.gbr sl-*.gbr bw-*.gbr; do
  base=${gbr%.gbr}
  # gerbv names the file-function and aperture attributes it does not know (%TF%, %TA%, %TD%)
  # on standard error; the attributes never change the image, so only other messages count.
  if ! gerbv -x png -o "$base.png" "$gbr" "$base.drl" 2> "$base.err"; then
    echo "gerbv failed on $gbr and $base.drl: $(cat "$base.err")" >&2
    status=1
  fi
  other=$(grep -v '^$' "$base.err" | grep -v 'Unknown RS-274X extension found %T[FAD]%' || true)
  if [[ -n $other ]]; then
    echo "gerbv complained about $gbr or $base.drl: $other" >&2
    status=1
  fi
  if [[ ! -s $base.png ]]; then
    echo "gerbv rendered no image of $gbr" >&2
    status=1
  fi
  /usr/bin/python3 "$here/dxf_outline.py" "$base.dxf" "$gbr" || status=1
done
# The fabrication sets: gerbv renders every layer with the board's drill file, and the job file
# names each layer written.
for job in msb-*.gbrjob slb-*.gbrjob; do
  base=${job%.gbrjob}
  for gbr in "$base"-*.gbr; do
    if ! gerbv -x png -o "${gbr%.gbr}.png" "$gbr" "$base-board.drl" 2> "${gbr%.gbr}.err" || [[ ! -s ${gbr%.gbr}.png ]]; then
      echo "gerbv failed on $gbr: $(cat "${gbr%.gbr}.err")" >&2
      status=1
    fi
    other=$(grep -v '^$' "${gbr%.gbr}.err" | grep -v 'Unknown RS-274X extension found %T[FAD]%' || true)
    if [[ -n $other ]]; then
      echo "gerbv complained about $gbr: $other" >&2
      status=1
    fi
  done
  /usr/bin/python3 "$here/job_layers.py" "$job" || status=1
done
[[ $status == 0 ]] && echo "check_with_tools: gerbv rendered and ezdxf read every file"
exit $status
