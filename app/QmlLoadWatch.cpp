// SPDX-License-Identifier: GPL-3.0-or-later
#include "QmlLoadWatch.h"

#include "AppLog.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

void QmlLoadWatch::watch(QQmlApplicationEngine& engine)
{
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &engine, [this](const QUrl& url) {
        if (m_failedUrl.isEmpty())
            m_failedUrl = url.toString();
        qCCritical(lcApp).noquote()
            << QStringLiteral("the screen %1 could not be created (see the QML errors above)").arg(url.toString());
        // A load while the event loop runs ends it here; a load during start-up is checked by
        // the caller through failed(), since exit() does nothing before exec().
        QCoreApplication::exit(1);
    });
}
