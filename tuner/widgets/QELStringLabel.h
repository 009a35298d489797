// SPDX-License-Identifier: GPL-3.0-or-later
// A string of the selected tuning.
#pragma once
