// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the files the command-line tests run on into the folder given: WAV headers with
// rates the reader refuses, one with no frames, a FLAC cut short, a 2.0 s tone at 48 kHz,
// and a plain file to pass as a home folder.
#include "AudioFixtures.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::filesystem::create_directories(dir);
    bool ok = fixtures::writeRawWav(dir + "/rate1.wav", 1, 1, 500000)
        && fixtures::writeRawWav(dir + "/rate3.wav", 3, 1, 300000)
        && fixtures::writeRawWav(dir + "/rate7999.wav", 7999, 1, 8000)
        && fixtures::writeRawWav(dir + "/rate400000.wav", 400000, 1, 40000)
        && fixtures::writeRawWav(dir + "/no-frames.wav", 44100, 1, 0)
        && fixtures::writeTruncatedFlac(dir + "/cut.flac", 30.0)
        && fixtures::writeTone(dir + "/tone48k.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2.0);
    std::ofstream(dir + "/not-a-folder") << "a file where a home folder should be\n";
    if (!ok)
        std::fprintf(stderr, "%s: could not write the fixtures\n", argv[0]);
    return ok ? 0 : 1;
}
