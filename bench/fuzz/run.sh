#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Longer fuzzing runs: bench/fuzz/run.sh SECONDS [TARGET...] runs each target that long (the
# corpus in build/fuzz/corpus/ grows from run to run) and prints executions per target.
set -euo pipefail
exec "$(dirname "$0")/../../fuzz/run.sh" "$@"
