#!/usr/bin/env bash
# scripts/fuzz over a target of its own (tests/fuzz-script/PlantedTarget.cpp) with short
# limits: an input that sleeps past the hang limit fails the run and is named, however little
# processor time it takes; seeds of one name in two folders are both replayed, and the pass
# over the corpus says what it ran. Skipped (77) without a clang that builds libFuzzer targets.
#   check.sh <source root>
set -euo pipefail
root=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

compiler=""
for candidate in clang++-16 clang++; do
  if command -v "$candidate" >/dev/null &&
    "$candidate" -fsanitize=fuzzer -O1 "$root/tests/fuzz-script/PlantedTarget.cpp" -o "$tmp/planted" 2>/dev/null; then
    compiler=$candidate
    break
  fi
done
[ -n "$compiler" ] || { echo "no clang with libFuzzer: skipped"; exit 77; }

mkdir -p "$tmp/seeds/a" "$tmp/seeds/b" "$tmp/seeds/c"
printf 'first' >"$tmp/seeds/a/same.bin"
printf 'second' >"$tmp/seeds/b/same.bin"
printf 'sleep 4' >"$tmp/seeds/c/wait.bin"
sleeper=$(sha1sum <"$tmp/seeds/c/wait.bin" | cut -d' ' -f1)

fuzz() {  # <work> <seed globs> -> output in $tmp/out, status in $status
  printf 'planted\t%s\t-\t%s\n' "$tmp/planted" "$2" >"$tmp/targets.tsv"
  status=0
  QUORVEX_FUZZ_TARGETS="$tmp/targets.tsv" QUORVEX_FUZZ_WORK="$1" QUORVEX_FUZZ_TIMEOUT=2 \
    "$root/scripts/fuzz" 0 planted >"$tmp/out" 2>&1 || status=$?
}
fail() { echo "FAILED: $1"; cat "$tmp/out"; exit 1; }

# The sleeping input: libFuzzer stops at its hang limit; alone it takes the processor no time
# but still sleeps past the limit, so it is no excuse of the load.
fuzz "$tmp/work-sleep" "$tmp/seeds/*/*.bin"
[ "$status" = 1 ] || fail "a sleeping input passed (status $status)"
grep -q "^planted: FOUND" "$tmp/out" || fail "the run does not report what it found"
grep -q "reproduce: .*/timeout-$sleeper\$" "$tmp/out" || fail "the sleeping input is not named"
grep -q "slowed by the machine's load" "$tmp/out" && fail "the sleeping input was excused"

# Without it: both seeds named same.bin are replayed, and the pass says so.
fuzz "$tmp/work-seeds" "$tmp/seeds/a/*.bin $tmp/seeds/b/*.bin"
[ "$status" = 0 ] || fail "the seeds alone failed (status $status)"
grep -q "^planted: [0-9]* runs over its corpus: 2 seeds and 0 units kept by earlier runs" "$tmp/out" ||
  fail "the pass does not replay both seeds of one name or does not say what it ran"
# A unit kept in the work folder by an earlier run is replayed too, and counted as such.
printf 'kept' >"$tmp/work-seeds/planted/corpus/kept-unit"
fuzz "$tmp/work-seeds" "$tmp/seeds/a/*.bin $tmp/seeds/b/*.bin"
grep -q "^planted: [0-9]* runs over its corpus: 2 seeds and 1 units kept by earlier runs" "$tmp/out" ||
  fail "the pass does not count the kept unit"
echo "ok"
