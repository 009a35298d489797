// SPDX-License-Identifier: GPL-3.0-or-later
#include "Assets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QStringList Assets::searchPath()
{
    QStringList dirs;
    // Listed first so it overrides the other folders; an empty or unset variable adds nothing.
    const QString fromEnv = qEnvironmentVariable("TAVRIN_ASSETS_DIR");
    if (!fromEnv.isEmpty())
        dirs << QDir::cleanPath(fromEnv);
    if (QCoreApplication::instance()) {
        const QString appDir = QCoreApplication::applicationDirPath();
        // cleanPath folds the "..": an executable in /usr/bin gives /usr/share/tavrin-tuner.
        dirs << QDir::cleanPath(appDir + QStringLiteral("/../share/tavrin-tuner"))
             << QDir::cleanPath(appDir + QStringLiteral("/assets"));
    }
    dirs << QStringLiteral(TAVRIN_SOURCE_ASSETS_DIR);
    return dirs;
}

QString Assets::directory()
{
    for (const QString& dir : searchPath()) {
        if (QFileInfo(dir).isDir())
            return dir;
    }
    return {};
}

QString Assets::find(const QString& relative)
{
    const QString clean = QDir::cleanPath(relative);
    // Checked after cleaning, so "sounds/../../x" becomes "../x" and is refused, while "a/../b"
    // becomes "b" and is searched for; backslashes are refused outright.
    if (clean.isEmpty() || clean == QLatin1String(".") || QDir::isAbsolutePath(clean)
        || clean == QLatin1String("..") || clean.startsWith(QLatin1String("../")) || clean.contains(QLatin1Char('\\')))
        return {};
    // Every folder is tried, not just directory(), so a file missing from an earlier folder can
    // come from a later one.
    for (const QString& dir : searchPath()) {
        const QFileInfo file(QDir(dir), clean);
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}
