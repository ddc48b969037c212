#!/usr/bin/env bash
# The scripts say what went wrong: a broken build shows its error, a test
# that passed only on its second run is named, a Wine that does not start
# fails the run, and a relative Wine folder is one below the current folder.
#   bash tests/tools/ScriptsTest.sh REPOSITORY
set -uo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# A build that fails keeps its exit code and shows the failed step, with the
# log's name; one that works prints nothing.
out=$("$root/tools/logged-build" "$work/b.log" sh -c 'seq 200; echo "FAILED: a.o"; echo "a.cpp:3:1: error: no"; seq 300; exit 3' 2>&1)
rc=$?
[ $rc -eq 3 ] || fail "logged-build: exit code $rc, not the build's 3"
grep -q 'a.cpp:3:1: error: no' <<<"$out" || fail "logged-build: the error line is not shown"
grep -qF "$work/b.log" <<<"$out" || fail "logged-build: the log is not named"
out=$("$root/tools/logged-build" "$work/ok.log" sh -c 'echo compiling' 2>&1) || fail "logged-build: a good build failed"
[ -z "$out" ] || fail "logged-build: a good build printed: $out"

# ctest's one retry: only the tests that failed and then passed are named
# (Ninja: a fresh Debian has no make).
mkdir -p "$work/ct"
cat >"$work/ct/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.16)
project(retry NONE)
enable_testing()
add_test(NAME flaky_one COMMAND sh -c "[ -f once1 ] || { touch once1; exit 1; }")
add_test(NAME steady COMMAND true)
add_test(NAME broken COMMAND false)
add_test(NAME flaky_two COMMAND sh -c "[ -f once2 ] || { touch once2; sleep 5; }")
set_tests_properties(flaky_two PROPERTIES TIMEOUT 2)
CMAKE
cmake -S "$work/ct" -B "$work/ct/b" -G Ninja >/dev/null 2>&1 || fail "the sample ctest project did not configure"
ctest --test-dir "$work/ct/b" --output-on-failure -j 2 --repeat until-pass:2 >"$work/ct.log" 2>&1
got=$("$root/tools/second-run-passes" "$work/ct.log" | tr '\n' ' ')
[ "$got" = "flaky_one flaky_two " ] || fail "second-run-passes named '$got', not 'flaky_one flaky_two '"

# Wine's folder given relative to the current folder.
got=$(cd "$work" && TARVEL_WINE_DIR=rel/wine bash -c "source '$root/tools/wine-env.sh'; echo \"\$TARVEL_WINE_DIR\"")
[ "$got" = "$work/rel/wine" ] || fail "wine-env.sh: TARVEL_WINE_DIR is '$got', not '$work/rel/wine'"

# A display that does not start: wine-run fails and runs nothing.
mkdir -p "$work/bin"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/Xvfb"
printf '#!/bin/sh\ntouch "%s/wine-ran"\n' "$work" >"$work/bin/wine"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/wineserver"
chmod +x "$work/bin/"*
PATH="$work/bin:$PATH" TARVEL_WINE_DIR="$work/wine" "$root/tools/wine-run" program.exe >/dev/null 2>&1
rc=$?
[ $rc -ne 0 ] || fail "wine-run: exit code 0 although Wine did not start"
[ ! -e "$work/wine-ran" ] || fail "wine-run: ran the program although Wine did not start"

[ $failures -eq 0 ] && echo "all script checks passed"
exit $((failures > 0))
