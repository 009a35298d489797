// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"
#include <cstdio>
int runAnalyze(int, char**) { std::fprintf(stderr, "analyze: not built yet\n"); return 1; }
int runClassify(int, char**) { std::fprintf(stderr, "classify: not built yet\n"); return 1; }
