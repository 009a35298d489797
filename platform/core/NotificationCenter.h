// SPDX-License-Identifier: GPL-3.0-or-later
// Named notifications with string-keyed dictionaries.
#pragma once
