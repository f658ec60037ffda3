#!/usr/bin/env bash
# Cost of a clean build: a fresh clone of one revision, an empty compiler cache,
# then the build and the test run, each measured by /usr/bin/time -v.
#   bash bench/clean-build.sh [REVISION] [JOBS]      (defaults: HEAD, 2)
# Pin it to as many cores as JOBS for figures that compare, e.g.
#   taskset -c 0,1 bash bench/clean-build.sh main 2
# Set KEEP=1 to keep the clone and its logs.
set -euo pipefail
rev="${1:-HEAD}"
jobs="${2:-2}"
repo="$(git -C "$(dirname "$0")" rev-parse --show-toplevel)"
sha="$(git -C "$repo" rev-parse --verify "$rev^{commit}")"
work="$(mktemp -d "${TMPDIR:-/tmp}/qv-clean-build.XXXXXX")"
if [ "${KEEP:-0}" != 1 ]; then trap 'rm -rf "$work"' EXIT; fi

git clone -q --no-checkout "$repo" "$work/src"
git -C "$work/src" checkout -q "$sha"
mkdir "$work/ccache"
export CCACHE_DIR="$work/ccache"
cd "$work/src"

# Report one /usr/bin/time -v log as a single line.
figures() {
  awk -F': ' -v what="$1" '
    /Elapsed \(wall clock\)/ { n = split($2, p, ":"); wall = 0; for (i = 1; i <= n; i++) wall = wall * 60 + p[i] }
    /User time \(seconds\)/ { user = $2 }
    /System time \(seconds\)/ { sys = $2 }
    /Maximum resident set size/ { rss = $2 }
    END { printf "%-6s wall=%.1fs user=%.1fs system=%.1fs cpu=%.1fs peak_rss=%.0fMB\n",
                 what, wall, user, sys, user + sys, rss / 1024 }' "$2"
}

echo "revision $(git log -1 --format='%h %s')"
echo "cores allowed: $(nproc), jobs: $jobs, ccache dir: empty"

# Installing packages is not part of the figures (nor may it stop them).
make -s setup >/dev/null 2>&1 || echo "setup failed; going on with what is installed"
/usr/bin/time -v -o "$work/configure.time" make -s -o setup configure >"$work/configure.log" 2>&1 \
  || { tail -30 "$work/configure.log"; exit 1; }

# Through make, as a contributor builds: it sets the compiler cache's options.
/usr/bin/time -v -o "$work/build.time" make -s -o setup build JOBS="$jobs" >"$work/build.log" 2>&1 \
  || { tail -40 "$work/build.log"; exit 1; }
status=0
/usr/bin/time -v -o "$work/test.time" bash scripts/run-tests.sh build "$jobs" >"$work/test.log" 2>&1 \
  || status=$?

figures configure "$work/configure.time"
figures build "$work/build.time"
figures test "$work/test.time"
echo "build steps: $(grep -o '^\[[0-9]*/[0-9]*\]' "$work/build.log" | tail -1 | tr -d '[]' | cut -d/ -f2)"
echo "build folder: $(du -sm build | cut -f1) MB"
echo "ccache: $(ccache -s 2>/dev/null | grep -E '^(Cacheable|Uncacheable) calls:' | tr -s ' ' | tr '\n' ' ')"
echo "tests: $(grep -E 'tests passed|tests failed' "$work/test.log" | tail -1)"
if [ "$status" -ne 0 ]; then
  tail -40 "$work/test.log"
  exit "$status"
fi
