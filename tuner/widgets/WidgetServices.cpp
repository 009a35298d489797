// SPDX-License-Identifier: GPL-3.0-or-later
#include "WidgetServices.h"

#include "Assets.h"
#include "FFTListener.h"

#include <QTimer>

namespace {

// Holds the service set that new widgets take and supplies the fallback for each member left
// empty. The set lives in a function-local static that setShared overwrites in place. levelSource,
// soundPath and runLater each use the installed hook when it is set. Otherwise they fall back to
// the shared listener, the assets folder or a single-shot QTimer.
WidgetServices& sharedServices()
{
    static WidgetServices services;
    return services;
}

}  // namespace

const WidgetServices& WidgetServices::shared()
{
    return sharedServices();
}

void WidgetServices::setShared(const WidgetServices& services)
{
    sharedServices() = services;
}

LevelSource& WidgetServices::levelSource() const
{
    static ListenerLevelSource listener;
    return levels ? *levels : listener;
}

QString WidgetServices::soundPath(const QString& name) const
{
    return resolveSound ? resolveSound(name) : defaultSoundPath(name);
}

void WidgetServices::runLater(int ms, QObject* context, std::function<void()> call) const
{
    if (callLater)
        callLater(ms, context, std::move(call));
    else
        QTimer::singleShot(ms, context, std::move(call));
}

QString defaultSoundPath(const QString& name)
{
    // Only a bare file name is looked up under "sounds/". A name holding either slash, or an empty
    // name, answers an empty path.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return {};
    return Assets::find(QStringLiteral("sounds/") + name);
}

float ListenerLevelSource::averagePower() const
{
    return FFTListener::sharedListener()->averagePower();
}
