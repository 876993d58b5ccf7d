#!/usr/bin/env bash
# The default full-wave check of the worked example, now and as it was: the engine's run times
# measured side by side, one run after the other, with the cell counts and the figures of both.
#
#   bench/em_speed.sh BUILD [OLD_REVISION] [OUT]
#
# BUILD holds today's quendrix-layout and quendrix-em. OLD_REVISION (default bc0627c, the last
# revision whose check simulated the whole board and ended each run by the engine's energy
# check) is built in a temporary worktree of this repository. Both draw Cristal's board of the
# worked example as designed (the built-in defaults: microstrip, H 0.031 in, Er 2.2, T 0.0014
# in) and run it with their default set-up. OUT (default em-speed) keeps both folders. Run it on
# an idle machine: the times are the engine's own, from its result file.
set -euo pipefail
build=$(cd "$1" && pwd)
old_rev=${2:-bc0627c}
out=${3:-em-speed}
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)

old_src=$out/old-src
if [[ ! -x $out/old-build/quendrix-em ]]; then
  rm -rf "$old_src"
  git -C "$root" worktree add --detach "$old_src" "$old_rev" >/dev/null
  cmake -S "$old_src" -B "$out/old-build" -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$out/old-build" -j2 --target quendrix-layout quendrix-em >/dev/null
  git -C "$root" worktree remove --force "$old_src"
fi

run() {  # NAME BUILD_DIR: write and run the worked example's Cristal board
  local name=$1 dir=$2
  rm -rf "${out:?}/$name"
  (cd "$out" && "$dir/quendrix-layout" --microstrip --method cristal --openems "$name")
  echo "== $name ($(date -u +%FT%TZ))"
  "$dir/quendrix-em" "$out/$name" | tee "$out/$name.txt"
}
run old "$out/old-build"
run new "$build"

seconds() { awk '/^# seconds/ { print $3 }' "$out/$1/cristal/em-result.txt"; }
cells() { awk '/^# cells/ { print $3 }' "$out/$1/cristal/em-result.txt"; }
old_s=$(seconds old) new_s=$(seconds new)
echo
echo "machine: $(nproc) cores, $(uname -m); $(date -u +%F)"
printf 'old (%s): %s cells, %s s\nnew: %s cells, %s s\nratio of the engine times: %.2f\n' \
  "$old_rev" "$(cells old)" "$old_s" "$(cells new)" "$new_s" "$(echo "$old_s / $new_s" | bc -l)"
