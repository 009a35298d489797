// SPDX-License-Identifier: GPL-3.0-or-later
#include "CatalogueLog.h"

// Defines the category declared in CatalogueLog.h, so its messages can be filtered under this
// name.
Q_LOGGING_CATEGORY(lcCatalogue, "tavrin.catalogue")
