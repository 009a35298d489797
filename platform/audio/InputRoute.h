// SPDX-License-Identifier: GPL-3.0-or-later
// The input route rule: whether an input device is a microphone or an instrument input,
// told from the names the host API gives, with the user's override on top.
#pragma once

#include <QString>

enum class InputType { Auto, Mic, Instrument };

// The rule, applied to the device name, case-insensitively and by whole words:
//  1. a name that says it is a plug for an instrument or a headset is an instrument input:
//     "line", "headset", "instrument", "inst", "guitar", "bass", "hi-z", "interface" (so a
//     "Mic/Inst" input or a "Headset Microphone" counts as an instrument input);
//  2. otherwise a name that says it is a microphone ("mic", "microphone", "webcam", "camera")
//     is a microphone, also on USB: it picks up the room, so it gets the less sensitive
//     silence threshold;
//  3. otherwise a USB device ("usb") is an instrument input (an audio interface);
//  4. everything else is the built-in microphone: the system's "default", "pulse",
//     "pipewire" and "sysdefault" devices and built-in codecs ("HDA Intel", "Built-in").
// An unknown device therefore counts as a microphone: a too-high threshold only needs a
// firmer pluck, a too-low one lets room noise through as readings.
bool isInstrumentDeviceName(const QString& deviceName);

// The override wins; Auto applies the rule.
bool routeIsInstrument(const QString& deviceName, InputType override);

// "mic", "instrument", "auto" (the command-line and settings spelling) and back.
QString inputTypeName(InputType type);
bool parseInputType(const QString& text, InputType* type);
