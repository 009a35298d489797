#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The threaded parts under ThreadSanitizer: the audio tests (the live input, the file source,
# the sound player, the sound-server streams through a private PulseAudio server), the
# listener's tests and the app tests (the command line and the whole window on a recording).
# A race report fails the test that hit it (ThreadSanitizer's exit status 66). Suppressions,
# for uninstrumented libraries only, are in scripts/tsan.supp.
set -euo pipefail
cd "$(dirname "$0")/../.."
export QT_QPA_PLATFORM=offscreen
targets=(tst_audioinput tst_soundplayer tst_fileaudiosource tst_audiofilestream tst_soundserverstream
         audio_listen audio_play engine_tests tavrin-tuner tst_qmlloadwatch make_cli_fixtures)
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j2 --target "${targets[@]}"
# The audio and app tests, then the listener's; each test at most 120 s, the runs 10 minutes.
timeout 600 ctest --preset tsan -j2 --timeout 120
timeout 300 ctest --preset tsan -j2 --timeout 120 -L '^engine$' -R '^(Intake|Listener|RenderCallback)\.'
