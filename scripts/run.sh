#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up (packages, build) and opens the tuner. Arguments go to tavrin-tuner.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh release
exec build/release/app/tavrin-tuner "$@"
