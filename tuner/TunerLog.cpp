// SPDX-License-Identifier: GPL-3.0-or-later
#include "TunerLog.h"

Q_LOGGING_CATEGORY(lcTuner, "tavrin.tuner")
