// SPDX-License-Identifier: GPL-3.0-or-later
// What the tuner's widgets need from the rest of the system: the input level, a sound player
// and a way to find a reference sound by name. The app installs the real services once
// (setShared); tests install stand-ins.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The input level: linear 0..1, 0 when nothing is captured.
class LevelSource {
public:
    virtual ~LevelSource() = default;
    virtual float averagePower() const = 0;
};

// Plays short sound files. play() answers a playback id (> 0), or 0 when it refused at once;
// for every id it answered, finished(id, ok) follows later through the event loop.
class StringSoundPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual int play(const QString& path, float volume) = 0;
    // Plays every later sound `ratio` times higher than recorded (a4 / 440 for a reference
    // pitch other than 440 Hz). A player that cannot ignores it.
    virtual void setPitchRatio(double ratio) { (void)ratio; }

signals:
    void finished(int id, bool ok);
};

// A reference sound's file path from its name ("205.mp3"); empty when there is none.
using SoundResolver = std::function<QString(const QString& name)>;

// Runs `call` once, `ms` from now, on the UI thread; dropped when `context` is destroyed first.
using DelayedCall = std::function<void(int ms, QObject* context, std::function<void()> call)>;

struct WidgetServices {
    LevelSource* levels = nullptr;        // null: the shared listener
    StringSoundPlayer* player = nullptr;  // null: the widgets stay silent
    SoundResolver resolveSound;           // empty: defaultSoundPath
    DelayedCall callLater;                // empty: a single-shot QTimer

    // What new widgets take. Not owned: the installer keeps them alive.
    static const WidgetServices& shared();
    static void setShared(const WidgetServices& services);

    // The level source to read: `levels`, else the shared listener's.
    LevelSource& levelSource() const;
    // The sound's file, through resolveSound or defaultSoundPath.
    QString soundPath(const QString& name) const;
    // Through callLater or a single-shot QTimer.
    void runLater(int ms, QObject* context, std::function<void()> call) const;
};

// The reference sounds ship in the application's assets folder, in "sounds/" (see Assets for
// where that is looked for). Empty when none of the folders holds the file.
QString defaultSoundPath(const QString& name);

// The shared listener's input level.
class ListenerLevelSource final : public LevelSource {
public:
    float averagePower() const override;
};

// Adapts any player with `int play(const QString&, float)` and a `finished(int, bool)` signal
// (the platform's SoundPlayer) to the widgets' interface.
template <class Player>
class SoundPlayerAdapter final : public StringSoundPlayer {
public:
    explicit SoundPlayerAdapter(Player* player, QObject* parent = nullptr)
        : StringSoundPlayer(parent), m_player(player)
    {
        connect(player, &Player::finished, this, &StringSoundPlayer::finished);
    }
    int play(const QString& path, float volume) override { return m_player->play(path, volume); }
    void setPitchRatio(double ratio) override { m_player->setPitchRatio(ratio); }

private:
    Player* m_player;
};
