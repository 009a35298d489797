// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutreachLog.h"

Q_LOGGING_CATEGORY(lcOutreach, "tavrin.outreach")
