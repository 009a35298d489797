// SPDX-License-Identifier: GPL-3.0-or-later
// Property-list reading and writing.
#pragma once
