// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioFileReader.h"

bool readMonoAudio(const std::string& path, MonoAudio&, std::string* error, int)
{
    if (error)
        *error = "cannot read " + path + ": not built yet";
    return false;
}
