// SPDX-License-Identifier: GPL-3.0-or-later
// The three forms of the tuner window: the 320 x 480 phone screen as designed, the same view
// at y 44 on a tall phone, and the view doubled about its centre on a tablet.
#pragma once

#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

enum class DeviceForm { Phone, TallPhone, Tablet };

struct DeviceLayout {
    DeviceForm form = DeviceForm::Phone;
    QSize windowSize;        // points
    QRectF viewFrame;        // the tuner view's frame in the window, before any transform
    qreal viewScale = 1.0;   // transform about the view's centre
    qreal contentScale = 1.0;
    bool isPad = false;
    bool hasContainer = false;  // false: the tuner view is the window's root
};

// The layout of a form. highDensity: a tablet whose screen has more than one pixel per point
// gets content scale 4 (images rendered for the doubled view on a dense screen).
DeviceLayout layoutFor(DeviceForm form, bool highDensity = false);

// "phone", "tall" or "tablet"; nullopt for anything else.
std::optional<DeviceForm> parseDeviceForm(const QString& name);
QString deviceFormName(DeviceForm form);

// The form for a screen of that many points: a screen tall enough for the doubled view and a
// window frame around it gets
// the tablet form, a narrow portrait screen of phone proportions the tall form, any other
// the phone form (a desktop's landscape screen included).
DeviceForm chooseDeviceForm(QSize availablePoints);
