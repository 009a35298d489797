#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzes every reader of untrusted bytes for a bounded time (about 35 s each) under
# AddressSanitizer and UndefinedBehaviorSanitizer; any crash, leak, 2 GB of memory or an input
# that takes longer than 5 s fails the step. Prints the executions per target. The inputs once
# found slow (fuzz/regressions/) are replayed first; finding new slow inputs, with the 1 s
# limit, is the longer run in bench/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/../.."
export TAVRIN_FUZZ_TIMEOUT=${TAVRIN_FUZZ_TIMEOUT:-5}
exec timeout 600 fuzz/run.sh "${TAVRIN_FUZZ_SECONDS:-35}"
