// SPDX-License-Identifier: GPL-3.0-or-later
// Installs crash capture in the directory given, then dies the way it is told.
#include "CrashCapture.h"

#include <QString>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <sys/resource.h>

extern "C" {

__attribute__((noinline)) void helperCrashBySegv()
{
    // Both volatile: the compiler can neither prove the pointer null nor drop the store.
    volatile int *volatile target = nullptr;
    *target = 42;
}

__attribute__((noinline)) void helperCrashByThrow()
{
    throw std::runtime_error("boom\nsecond line");
}

__attribute__((noinline)) void helperCrashByAbort()
{
    std::abort();
}

} // extern "C"

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: crash_helper DIR segv|throw|abort|exit\n");
        return 2;
    }
    // No core files from the crashes we ask for.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    if (!CrashCapture::install(QString::fromLocal8Bit(argv[1])))
        return 3;
    const char *mode = argv[2];
    if (std::strcmp(mode, "segv") == 0)
        helperCrashBySegv();
    else if (std::strcmp(mode, "throw") == 0)
        helperCrashByThrow();
    else if (std::strcmp(mode, "abort") == 0)
        helperCrashByAbort();
    return 0;
}
