#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The threaded parts under ThreadSanitizer (the tsan preset): the audio tests (the live input,
# the file source, the sound player, the sound-server streams through a private PulseAudio
# server), the app tests (the command line and the whole window on a recording) and the
# listener's tests. A race report fails the test that hit it (ThreadSanitizer's exit status
# 66). About a minute of tests on 2 cores, bounded at 10 minutes; the build comes first.
set -euo pipefail
cd "$(dirname "$0")/../.."
export QT_QPA_PLATFORM=offscreen
targets=(tst_audioinput tst_soundplayer tst_fileaudiosource tst_audiofilestream tst_soundserverstream
         audio_listen audio_play engine_tests tavrin-tuner tst_qmlloadwatch tst_instances make_cli_fixtures
         promo_fixtures)
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j2 --target "${targets[@]}"
# The preset's tests: labels audio and app. The server-loss test is left out: it takes the
# sound server down for 1.5 s under a running listen, and with the sanitizer's slowdown the
# input comes back on ALSA's "pulse" device instead of "default", which its message check does
# not expect; it runs in the release suite.
timeout 600 ctest --preset tsan -j2 --timeout 120 -E '^audio_e2e_listen_survives_server_loss$'
# The listener's tests (the engine's intake, its render callback and its backend); the
# preset's label filter would exclude them, so they run from the folder with its options.
export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp ignore_noninstrumented_modules=1 second_deadlock_stack=1 history_size=4"
timeout 300 ctest --test-dir build/tsan -j2 --timeout 120 --output-on-failure -R '^(Intake|Listener|RenderCallback)\.'
