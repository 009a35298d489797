// SPDX-License-Identifier: GPL-3.0-or-later
// The tuner screen's logging category, "tavrin.tuner".
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcTuner)
