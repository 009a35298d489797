// SPDX-License-Identifier: GPL-3.0-or-later
// The outreach screens' log category ("tavrin.outreach").
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcOutreach)
