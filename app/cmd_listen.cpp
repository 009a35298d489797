// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"
#include <cstdio>
int runListen(int, char**) { std::fprintf(stderr, "listen: not built yet\n"); return 1; }
int runDevices(int, char**) { std::fprintf(stderr, "devices: not built yet\n"); return 1; }
