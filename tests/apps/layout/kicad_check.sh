#!/usr/bin/env bash
# The KiCad files of quendrix-layout loaded by KiCad's own pcbnew module (Debian's kicad package;
# only /usr/bin/python3 imports it): kicad_check.py does the checks. Exits 77, which CTest takes
# for a skip, saying why, where pcbnew cannot be imported.
#   kicad_check.sh QUENDRIX_LAYOUT
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [[ ! -x /usr/bin/python3 ]]; then
  echo "skipped: /usr/bin/python3 is not installed (Debian's kicad package brings it with pcbnew)"
  exit 77
fi
if ! why=$(/usr/bin/python3 -c 'import pcbnew' 2>&1); then
  echo "skipped: pcbnew cannot be imported (install Debian's kicad): ${why##*$'\n'}"
  exit 77
fi
exec /usr/bin/python3 "$here/kicad_check.py" "$1"
