// SPDX-License-Identifier: GPL-3.0-or-later
#include "InputStatus.h"

const QString InputStatus::kNoDevice = QStringLiteral("No input device");
const QString InputStatus::kLost = QStringLiteral("Input lost, retrying");
const QString InputStatus::kUnavailable = QStringLiteral("Input unavailable, retrying");

bool InputStatus::setProblem(const QString& problem, bool hasDevice)
{
    QString text;
    if (problem.isEmpty())
        m_hasRun = true;
    else if (!hasDevice)
        text = kNoDevice;
    else
        // Once the input has run, any later failure is a loss the user should know is being
        // repaired; a device that never opened is only unavailable.
        text = m_hasRun ? kLost : kUnavailable;
    if (text == m_text)
        return false;
    m_text = text;
    return true;
}
