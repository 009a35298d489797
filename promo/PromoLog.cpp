// SPDX-License-Identifier: GPL-3.0-or-later
#include "PromoLog.h"

Q_LOGGING_CATEGORY(lcPromo, "tavrin.promo")
