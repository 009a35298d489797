// SPDX-License-Identifier: GPL-3.0-or-later
// Stand-ins for the widgets' collaborators: a settable input level, a sound player that
// records what it was asked to play and finishes playbacks on command, a recording delegate.
#pragma once

#include "QELStrInteractView.h"
#include "WidgetServices.h"

#include <QList>
#include <QPair>
#include <QString>

class FakeLevel final : public LevelSource {
public:
    float averagePower() const override { return level; }
    float level = 0.0f;
};

class FakePlayer final : public StringSoundPlayer {
public:
    int play(const QString& path, float volume) override
    {
        calls.append({path, volume});
        return refuse ? 0 : ++lastId;
    }
    void finish(int id, bool ok = true) { emit finished(id, ok); }

    QList<QPair<QString, float>> calls;
    int lastId = 0;
    bool refuse = false;
};

class RecordingDelegate final : public QELStrInteractDelegate {
public:
    void playSound(int stringIndex) override { played.append(stringIndex); }
    QList<int> played;
};
