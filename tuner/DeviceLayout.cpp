// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceLayout.h"

// Each case fills only the fields that differ from DeviceLayout's defaults, so a Phone keeps view
// scale 1, content scale 1, no container and isPad false.
DeviceLayout layoutFor(DeviceForm form, bool highDensity)
{
    DeviceLayout l;
    l.form = form;
    switch (form) {
    case DeviceForm::Phone:
        l.windowSize = {320, 480};
        l.viewFrame = {0, 0, 320, 480};
        break;
    // TallPhone keeps the phone's 320-point width and unscaled view; it differs from Phone in
    // window height, the 44-point offset and having a container.
    case DeviceForm::TallPhone:
        l.windowSize = {320, 568};
        l.viewFrame = {0, 44, 320, 568};
        l.hasContainer = true;
        break;
    case DeviceForm::Tablet:
        // Doubled about its centre (384, 501), the view covers x 64..704 and y 21..981.
        l.windowSize = {768, 1024};
        l.viewFrame = {224, 261, 320, 480};
        l.viewScale = 2.0;
        // Content scale is the view's doubling times the screen density: 2 points per design point
        // on an ordinary screen, and twice that again on a dense one.
        l.contentScale = highDensity ? 4.0 : 2.0;
        l.isPad = true;
        l.hasContainer = true;
        break;
    }
    return l;
}

std::optional<DeviceForm> parseDeviceForm(const QString& name)
{
    // Names are matched exactly and case-sensitively, and they are the same strings deviceFormName
    // returns, so a name written by deviceFormName parses back to the same form.
    if (name == QLatin1String("phone"))
        return DeviceForm::Phone;
    if (name == QLatin1String("tall"))
        return DeviceForm::TallPhone;
    if (name == QLatin1String("tablet"))
        return DeviceForm::Tablet;
    return std::nullopt;
}

QString deviceFormName(DeviceForm form)
{
    switch (form) {
    case DeviceForm::Phone: return QStringLiteral("phone");
    case DeviceForm::TallPhone: return QStringLiteral("tall");
    case DeviceForm::Tablet: return QStringLiteral("tablet");
    }
    // Reached only for a value outside the three enumerators, which then gets an empty name.
    return {};
}

DeviceForm chooseDeviceForm(QSize availablePoints)
{
    const int w = availablePoints.width();
    const int h = availablePoints.height();
    // The doubled view needs 1024 points of height plus room for a window frame.
    if (w >= 768 && h >= 1100)
        return DeviceForm::Tablet;
    // Portrait and at least 568/320 times as tall as wide. For 375 x 667, 667 * 320 = 213440 and
    // 375 * 568 = 213000, so it is tall; for 320 x 480, 153600 is below 181760, so it is phone.
    if (w < h && h * 320 >= w * 568 && h >= 568)
        return DeviceForm::TallPhone;
    return DeviceForm::Phone;
}
