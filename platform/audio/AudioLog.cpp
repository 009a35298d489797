// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioLog.h"

Q_LOGGING_CATEGORY(lcAudio, "tavrin.audio")
