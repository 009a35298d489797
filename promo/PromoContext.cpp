// SPDX-License-Identifier: GPL-3.0-or-later
#include "PromoContext.h"

namespace {
// Not owned; setShared(nullptr) goes back to the empty context.
const PromoContext* g_shared = nullptr;
}

const PromoContext& PromoContext::shared()
{
    // All defaults, so callers before setShared need no null check.
    static const PromoContext empty;
    return g_shared ? *g_shared : empty;
}

void PromoContext::setShared(const PromoContext* context)
{
    g_shared = context;
}
