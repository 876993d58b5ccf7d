#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed programs as a new user
# would: the shipped defaults file copied from share/quendrix into an empty working folder.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quendrix-install-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix

cmake --install "$build" --prefix "$prefix" > "$tmp/install.log"

fail() { echo "install_test: $*" >&2; exit 1; }
for f in bin/quendrix bin/quendrix-response bin/quendrix-layout bin/quendrix-em; do
  [[ -x $prefix/$f ]] || fail "$f not installed as a program"
done
for f in share/quendrix/Quendrix.DEF share/man/man1/quendrix.1 share/man/man1/quendrix-response.1 share/man/man1/quendrix-layout.1 share/man/man1/quendrix-em.1; do
  [[ -f $prefix/$f ]] || fail "$f not installed"
done
cmp -s "$prefix/share/quendrix/Quendrix.DEF" "$(dirname "$0")/../../Quendrix.DEF" || fail "the installed Quendrix.DEF differs from the shipped one"

# The manual pages format without a warning.
if command -v groff > /dev/null; then
  for page in quendrix quendrix-response quendrix-layout quendrix-em; do
    warnings=$(groff -man -t -Tutf8 -ww -z "$prefix/share/man/man1/$page.1" 2>&1 || true)
    [[ -z $warnings ]] || fail "$page.1: $warnings"
  done
fi

# The installed program in a folder holding a copy of the shipped defaults: the defaults-file
# design, its electrical report, then exit at the first menu.
mkdir "$tmp/work"
cp "$prefix/share/quendrix/Quendrix.DEF" "$tmp/work/"
cd "$tmp/work"
status=0
printf '\n\n\n\n\n\n\n\n3\n' | "$prefix/bin/quendrix" > out.txt 2> err.txt || status=$?
[[ $status == 0 ]] || fail "installed quendrix ended with status $status: $(cat err.txt)"
[[ ! -s err.txt ]] || fail "installed quendrix wrote to standard error: $(cat err.txt)"
grep -q 'Required Load Impedance = 50.00 Ohms.' out.txt || fail "installed quendrix gave no electrical report"

"$prefix/bin/quendrix-response" --points 3 > response.txt || fail "installed quendrix-response failed"
[[ $(grep -vc '^#' response.txt) == 3 ]] || fail "installed quendrix-response did not print its 3 rows"
"$prefix/bin/quendrix-layout" --microstrip --prefix bpf > layout.txt || fail "installed quendrix-layout failed"
for m in matthaei cristal; do
  for ext in gbr drl dxf svg; do
    [[ -s bpf-$m.$ext ]] || fail "installed quendrix-layout wrote no bpf-$m.$ext"
  done
done
# The Python module, where it was built: in PREFIX/QUENDRIX_PYTHON_DIR, importable from there.
python=$(sed -n "s/^_\{0,1\}Python_EXECUTABLE:[A-Z]*=//p" "$build/CMakeCache.txt" | head -n 1)
if compgen -G "$build/python/quendrix*.so" > /dev/null; then
  dir=$(sed -n "s/^QUENDRIX_PYTHON_DIR:[A-Z]*=//p" "$build/CMakeCache.txt" | head -n 1)
  module=$(compgen -G "$prefix/$dir/quendrix*.so" | head -n 1 || true)
  [[ -n $module ]] || fail "the Python module is not installed in $dir"
  PYTHONPATH=$(dirname "$module") "$python" -c "import quendrix; assert quendrix.design().n == 5" ||
    fail "the installed Python module does not import"
fi
"$prefix/bin/quendrix-em" --help | grep -q '^Usage: quendrix-em' || fail "installed quendrix-em gave no help"
echo "install_test: installed and ran in $prefix"
