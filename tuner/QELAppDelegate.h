// SPDX-License-Identifier: GPL-3.0-or-later
// The application delegate.
#pragma once
