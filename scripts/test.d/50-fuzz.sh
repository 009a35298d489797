#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzes every reader of untrusted bytes for a bounded time (about 35 s each) under
# AddressSanitizer and UndefinedBehaviorSanitizer; any crash, leak, 1 s time-out or 2 GB of
# memory fails the step. Prints the executions per target.
set -euo pipefail
cd "$(dirname "$0")/../.."
exec timeout 600 fuzz/run.sh "${TAVRIN_FUZZ_SECONDS:-35}"
