#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The HTTP layer and the download tests again under AddressSanitizer and UndefinedBehaviorSanitizer
# (the replies and downloaders end their own lives; this watches that they do it safely).
# Loopback only, like the release run.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset asan >/dev/null
timeout 900 cmake --build --preset asan --target tst_cacheutils tst_httpclient tst_downloadfaults tst_nginx
QT_QPA_PLATFORM=offscreen timeout 300 ctest --test-dir build/asan -L net --output-on-failure
