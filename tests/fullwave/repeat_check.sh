#!/usr/bin/env bash
# The same drawing gives the same result on a busy machine and an idle one: the coarse line check
# run twice, once beside busy loops that keep every core busy and once alone, and the two result
# files compared bit for bit but for the run time ("# seconds"). The run ends at a time step fixed
# by the set-up; an end that the machine's load moved would differ in the last digits.
#   repeat_check.sh BUILD_DIR      exit 77 (skipped) where openEMS is not installed
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quendrix-em-repeat-XXXXXX")
busy=()
cleanup() {
  for pid in "${busy[@]}"; do kill "$pid" 2> /dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
cd "$tmp"

if ! { python3 -c 'import CSXCAD, openEMS' || /usr/bin/python3 -c 'import CSXCAD, openEMS'; } 2> /dev/null; then
  echo "skipped: openEMS is not installed (Debian's openems and python3-openems)"
  exit 77
fi

"$build/quendrix-layout" --microstrip --openems loaded --em-line --em-coarse
cp -r loaded idle

cores=$(nproc 2> /dev/null || echo 2)
for ((i = 0; i < cores; ++i)); do
  bash -c 'while :; do :; done' &
  busy+=($!)
done
"$build/quendrix-em" loaded > /dev/null
for pid in "${busy[@]}"; do kill "$pid" 2> /dev/null || true; done
wait "${busy[@]}" 2> /dev/null || true
busy=()

"$build/quendrix-em" idle > /dev/null
grep -v '^# seconds ' loaded/line/em-result.txt > loaded.txt
grep -v '^# seconds ' idle/line/em-result.txt > idle.txt
if ! cmp loaded.txt idle.txt; then
  echo "the result of the run beside busy loops differs from the idle run's:"
  diff loaded.txt idle.txt | head -20
  exit 1
fi
grep '^# seconds ' loaded/line/em-result.txt idle/line/em-result.txt
echo "repeat check passed: the loaded and the idle run agree bit for bit ($(grep -c . idle.txt) lines)"
