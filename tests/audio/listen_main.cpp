// SPDX-License-Identifier: GPL-3.0-or-later
// The listen and devices commands on their own, for the end-to-end tests: the same code as
// tavrin-tuner listen, without the window's libraries. argv[1] is the command name.
#include "Commands.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "listen") == 0)
        return runListen(argc - 1, argv + 1);
    if (argc >= 2 && std::strcmp(argv[1], "devices") == 0)
        return runDevices(argc - 1, argv + 1);
    std::fprintf(stderr, "usage: %s listen|devices [ARGS...]\n", argv[0]);
    return 2;
}
