// SPDX-License-Identifier: GPL-3.0-or-later
// The input route rule: whether an input device is a microphone or an instrument input,
// told from the names the host API gives, with the user's override on top.
#pragma once

#include <QString>

enum class InputType { Auto, Mic, Instrument };

// The rule, applied to the device name, case-insensitively and by whole words:
//  1. a name that says it is a microphone ("mic", "microphone", "webcam", "camera") is a
//     microphone, also on USB: it picks up the room, so it gets the less sensitive threshold;
//  2. otherwise a name that names an external input is an instrument input: "usb", "line",
//     "headset", "instrument", "inst", "guitar", "bass", "hi-z", "interface";
//  3. everything else is the built-in microphone: the system's "default", "pulse",
//     "pipewire" and "sysdefault" devices and built-in codecs ("HDA Intel", "Built-in").
// An unknown device therefore counts as a microphone: a too-high threshold only needs a
// firmer pluck, a too-low one lets room noise through as readings.
bool isInstrumentDeviceName(const QString& deviceName);

// The override wins; Auto applies the rule.
bool routeIsInstrument(const QString& deviceName, InputType override);

// "mic", "instrument", "auto" (the command-line and settings spelling) and back.
QString inputTypeName(InputType type);
bool parseInputType(const QString& text, InputType* type);
