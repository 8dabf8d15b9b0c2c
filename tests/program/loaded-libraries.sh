#!/bin/sh
# The program loads the window's, the sound's, the network's and the desktop services' libraries
# only for a run that needs them: a headless session, the save tool and `remind` with nothing due
# start without them; a screenshot opens SDL's drawing alone; without its module a screenshot fails
# with a line that says why, and the session goes on.
#   loaded-libraries.sh ZELVUNA ROOT
set -eu
zelvuna=$1
root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
heavy='lib(SDL2|curl|secret-1|notify)[^/]*\.so'

# The heavy libraries a command loads, one a line (nothing when none).
loaded() { LD_DEBUG=files "$@" 2>&1 >/dev/null | grep -E "file=[^ ]*$heavy.*generating link map" || true; }
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -z "$(loaded "$zelvuna" play --headless --assets "$root" --data-dir "$work/a" --seconds 0.5)" ] ||
  fail "a headless session loads the desktop's libraries"
[ -z "$(loaded "$zelvuna" save dump "$work/a/zlvveri.json")" ] || fail "the save tool loads the desktop's libraries"
[ -z "$(loaded "$zelvuna" remind --data-dir "$work/a")" ] || fail "remind with nothing due loads the desktop's libraries"
loaded "$zelvuna" play --headless --assets "$root" --data-dir "$work/b" --screenshot "$work/b.png" >"$work/b.libs"
grep -q libSDL2_ttf "$work/b.libs" || fail "a screenshot does not open SDL's drawing"
! grep -Eq "lib(SDL2_mixer|curl|secret-1|notify)" "$work/b.libs" || fail "a screenshot opens more than SDL's drawing"
[ -s "$work/b.png" ] || fail "no screenshot drawn"

# A program without its module beside it.
cp "$zelvuna" "$work/zelvuna"
if "$work/zelvuna" play --headless --assets "$root" --data-dir "$work/c" --screenshot "$work/c.png" >"$work/c.out" 2>"$work/c.err"; then
  fail "a screenshot without the desktop module reports success"
fi
grep -q "libzelvuna-offscreen.so could not be opened: $work/libzelvuna-offscreen.so (missing)" "$work/c.err" ||
  fail "no line says the module is missing: $(cat "$work/c.err")"
grep -q "coins 500" "$work/c.out" || fail "the session did not go on without the module"
echo "loaded libraries: as needed"
