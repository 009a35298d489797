// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"
#include <cstdio>
int runGui(int, char**) { std::fprintf(stderr, "the tuner window is not built yet\n"); return 1; }
