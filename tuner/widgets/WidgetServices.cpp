// SPDX-License-Identifier: GPL-3.0-or-later
#include "WidgetServices.h"

#include "FFTListener.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace {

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
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return {};
    QStringList dirs;
    const QString fromEnv = qEnvironmentVariable("TAVRIN_ASSETS_DIR");
    if (!fromEnv.isEmpty())
        dirs << fromEnv + QStringLiteral("/sounds");
    if (QCoreApplication::instance()) {
        const QString appDir = QCoreApplication::applicationDirPath();
        dirs << appDir + QStringLiteral("/assets/sounds")
             << appDir + QStringLiteral("/../share/tavrin-tuner/sounds");
    }
    dirs << QStringLiteral(TAVRIN_SOURCE_ASSETS_DIR "/sounds");
    for (const QString& dir : std::as_const(dirs)) {
        const QFileInfo file(QDir(dir), name);
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

float ListenerLevelSource::averagePower() const
{
    return FFTListener::sharedListener()->averagePower();
}
