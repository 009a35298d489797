// SPDX-License-Identifier: GPL-3.0-or-later
// Screen assets by name.
#pragma once
