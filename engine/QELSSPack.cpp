// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELSSPack.h"

TuningResult QELSSPack::getTuningResult(float) { return {}; }
