// SPDX-License-Identifier: GPL-3.0-or-later
// The input line of the tuner screen: a short status ("No input device", "Input lost,
// retrying") while the live input has a problem, empty while it delivers sound.
#pragma once

#include <QString>

class InputStatus {
public:
    static const QString kNoDevice;    // no input device at all, or none matching the chosen name
    static const QString kLost;        // the input ran and then failed; the audio layer reopens it
    static const QString kUnavailable; // a device exists but will not open; retried

    // A problem from the audio layer, in its own words, and whether a device was found for
    // it. An empty problem means the input runs again and clears the status. True when the
    // text changed.
    bool setProblem(const QString& problem, bool hasDevice);

    QString text() const { return m_text; }

private:
    QString m_text;
    bool m_hasRun = false;  // the input delivered sound at least once
};
