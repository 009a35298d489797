// SPDX-License-Identifier: GPL-3.0-or-later
// The window's adapters from the platform services to the tuner's interfaces: the input
// route of a file or a device, and the reference-sound player opened on first use.
#pragma once

#include "TunerServices.h"
#include "WidgetServices.h"

class AudioInput;
class SoundPlayer;

// The route of a file input: a lead plugged in, unless the user says it is the microphone.
class FileRoute final : public InputRoute {
public:
    explicit FileRoute(bool microphone) : m_microphone(microphone) {}
    bool isInstrument() const override { return !m_microphone; }
    QString routeName() const override;

private:
    bool m_microphone;
};

// The device's route as the screen reads it: the audio layer decides (with the user's
// override) whether the input is an instrument.
class DeviceRoute final : public InputRoute {
public:
    explicit DeviceRoute(AudioInput& input) : m_input(input) {}
    bool isInstrument() const override;
    QString routeName() const override;

private:
    AudioInput& m_input;
};

// The shared sound player, opened on the first tap: opening the audio output takes a few
// hundred milliseconds that the first frame should not wait for.
class LazySoundPlayer final : public StringSoundPlayer {
public:
    int play(const QString& path, float volume) override;
    // Kept until the player opens, then handed to it.
    void setPitchRatio(double ratio) override;

private:
    SoundPlayer* m_player = nullptr;
    double m_pitchRatio = 1.0;
};
