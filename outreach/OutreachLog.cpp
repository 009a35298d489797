// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutreachLog.h"

// Debug lines (the service's answers) only when asked for: QT_LOGGING_RULES="tavrin.outreach.debug=true".
Q_LOGGING_CATEGORY(lcOutreach, "tavrin.outreach", QtInfoMsg)
