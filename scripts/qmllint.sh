#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs qmllint over every QML module of a configured build (the all_qmllint target holds each
# module's lint target, new modules included) and fails on any warning or error.
# Usage: scripts/qmllint.sh [PRESET]   (release by default)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
# -k 0: lint every module even after one has failed, so the report is complete.
cmake --build --preset "$preset" --target all_qmllint -- -k 0 >"$log" 2>&1 || status=$?
findings="$(grep -cE '^(Warning|Error):' "$log" || true)"
if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
  grep -vE '^\[[0-9]+/[0-9]+\] ' "$log" >&2 || true
  echo "qmllint: $findings warning(s) or error(s) in the QML modules (build status $status)" >&2
  exit 1
fi
echo "qmllint: every QML module is clean"
