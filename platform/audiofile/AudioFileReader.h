// SPDX-License-Identifier: GPL-3.0-or-later
// Reads an audio file as mono samples at 44100 Hz.
#pragma once
