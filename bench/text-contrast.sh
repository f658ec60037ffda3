#!/usr/bin/env bash
# The contrast measure over every built kind, size and look in one run, on two
# cores: prints how many texts it measured and how long the run took.
set -euo pipefail
build=${1:-build}
cd "$build/tests/tools"
start=$(date +%s.%N)
QT_QPA_PLATFORM=offscreen QVX_SILENT=1 taskset -c 0,1 ./test_tools --gtest_filter='TextContrast.EveryKindReadsOnEveryLook' | grep '\[ measure'
end=$(date +%s.%N)
printf 'text-contrast wall=%.1fs cores=2\n' "$(echo "$end - $start" | bc)"
