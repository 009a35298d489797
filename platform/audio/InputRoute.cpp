// SPDX-License-Identifier: GPL-3.0-or-later
#include "InputRoute.h"

#include <QRegularExpression>

// Applies the three patterns in order, so a plug word beats a microphone word and a microphone
// word beats USB. "Headset Microphone" is an instrument input, "USB Microphone" a microphone, "USB
// Audio CODEC" an instrument input and "HDA Intel PCH" a microphone. The patterns are compiled
// once, as function-local statics.
bool isInstrumentDeviceName(const QString& deviceName)
{
    using Re = QRegularExpression;
    static const Re plug(QStringLiteral("\\b(line|headset|instrument|inst|guitar|bass|hi-z|interface)\\b"),
                         Re::CaseInsensitiveOption);
    static const Re microphone(QStringLiteral("\\b(mic|microphone|webcam|camera)\\b"), Re::CaseInsensitiveOption);
    static const Re usb(QStringLiteral("\\busb\\b"), Re::CaseInsensitiveOption);
    if (plug.match(deviceName).hasMatch())
        return true;
    if (microphone.match(deviceName).hasMatch())
        return false;
    return usb.match(deviceName).hasMatch();
}

bool routeIsInstrument(const QString& deviceName, InputType override)
{
    switch (override) {
    case InputType::Mic:
        return false;
    case InputType::Instrument:
        return true;
    case InputType::Auto:
        break;
    }
    return isInstrumentDeviceName(deviceName);
}

QString inputTypeName(InputType type)
{
    switch (type) {
    case InputType::Mic:
        return QStringLiteral("mic");
    case InputType::Instrument:
        return QStringLiteral("instrument");
    case InputType::Auto:
        break;
    }
    return QStringLiteral("auto");
}

bool parseInputType(const QString& text, InputType* type)
{
    // The match is exact and case-sensitive; with no match, *type is left unchanged and false is
    // returned.
    for (InputType t : {InputType::Auto, InputType::Mic, InputType::Instrument}) {
        if (text == inputTypeName(t)) {
            *type = t;
            return true;
        }
    }
    return false;
}
