#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up (packages, build) and runs every test: qmllint over every QML module
# (a warning fails), the whole suite on the release build, then the engine tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the extra steps in scripts/test.d/.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
scripts/setup.sh release
scripts/qmllint.sh release
ctest --preset release -j2
cmake --preset asan >/dev/null
cmake --build --preset asan --target engine_tests
ctest --preset asan -j2
for step in scripts/test.d/*.sh; do
  [ -e "$step" ] || continue
  echo "test: $step"
  bash "$step"
done
