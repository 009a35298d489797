// SPDX-License-Identifier: GPL-3.0-or-later
// The shared tuning store.
#pragma once
