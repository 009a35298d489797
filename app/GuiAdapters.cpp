// SPDX-License-Identifier: GPL-3.0-or-later
#include "GuiAdapters.h"

#include "AudioInput.h"
#include "SoundPlayer.h"

QString FileRoute::routeName() const
{
    return m_microphone ? QStringLiteral("File as Microphone") : QStringLiteral("File Input");
}

bool DeviceRoute::isInstrument() const { return m_input.routeIsInstrument(); }

QString DeviceRoute::routeName() const { return m_input.routeName(); }

// The shared player is fetched and connected only on the first play, and the pitch ratio kept
// until then is applied before the first sound starts.
int LazySoundPlayer::play(const QString& path, float volume)
{
    if (!m_player) {
        m_player = SoundPlayer::shared();
        connect(m_player, &SoundPlayer::finished, this, &StringSoundPlayer::finished);
        m_player->setPitchRatio(m_pitchRatio);
    }
    return m_player->play(path, volume);
}

void LazySoundPlayer::setPitchRatio(double ratio)
{
    // Without a player the ratio is only kept here; play() hands it over when it opens the player.
    m_pitchRatio = ratio;
    if (m_player)
        m_player->setPitchRatio(ratio);
}
