// SPDX-License-Identifier: GPL-3.0-or-later
// Plays sound files through the sound player on the real output device, all at once (a strum),
// and exits when every playback has reported its end: 0 when all played to their end.
//   audio_play FILE...
#include "SoundPlayer.h"

#include <QCoreApplication>
#include <QSet>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: audio_play FILE...\n");
        return 2;
    }
    SoundPlayer* player = SoundPlayer::shared();
    QSet<int> pending;
    bool allOk = true;
    QObject::connect(player, &SoundPlayer::finished, &app, [&](int id, bool ok) {
        std::printf("playback %d %s\n", id, ok ? "played" : "failed");
        allOk = allOk && ok;
        pending.remove(id);
        if (pending.isEmpty())
            app.quit();
    });
    for (int i = 1; i < argc; ++i) {
        pending.insert(player->play(QString::fromLocal8Bit(argv[i]), 1.0f));
        if (!player->lastError().isEmpty())
            std::fprintf(stderr, "audio_play: %s\n", qPrintable(player->lastError()));
    }
    app.exec();
    return allOk ? 0 : 1;
}
