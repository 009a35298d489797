// SPDX-License-Identifier: GPL-3.0-or-later
// A stream straight to the PulseAudio sound server (or a server that speaks its protocol), for
// the ALSA devices that only lead there ("default", "pulse"). Going through ALSA's pulse plugin
// instead often ends in a busy poll loop: the plugin's wake-up descriptor stays readable while
// the plugin reports no data, and PortAudio's thread spins on it (10-40 % of a core for an
// idle tuner, varying from stream to stream). Here a thread of our own blocks in the server
// library's read, one 1024-frame block at a time.
#pragma once

#include "AudioDriver.h"

#include <memory>

// Whether streams to the sound server can be made at all (built with its client library).
bool soundServerStreamsAvailable();

// Opens a 44100 Hz mono stream on the server's default source (16-bit) and/or default sink
// (float); at least one of the two. Returns null and sets *error when the server cannot be
// reached or refuses the stream.
std::unique_ptr<AudioStream> openSoundServerStream(bool input, bool output, AudioBlockCallback callback,
                                                   void* context, QString* error);
