// SPDX-License-Identifier: GPL-3.0-or-later
// The promotional packages' log category ("tavrin.promo").
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPromo)
