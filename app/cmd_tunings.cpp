// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"
#include <cstdio>
int runTunings(int, char**) { std::fprintf(stderr, "tunings: not built yet\n"); return 1; }
