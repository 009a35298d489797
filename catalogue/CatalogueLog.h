// SPDX-License-Identifier: GPL-3.0-or-later
// The tuning catalogue's logging category, "tavrin.catalogue".
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCatalogue)
