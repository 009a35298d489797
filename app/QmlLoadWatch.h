// SPDX-License-Identifier: GPL-3.0-or-later
// Watches the QML engine's top-level loads, so that a broken QML file ends the application
// with one clear line on stderr and a failure status instead of an empty, silent process.
#pragma once

#include <QString>

class QQmlApplicationEngine;

class QmlLoadWatch {
public:
    // Connects to engine's objectCreationFailed. The watch must outlive the engine's loads.
    void watch(QQmlApplicationEngine& engine);

    bool failed() const { return !m_failedUrl.isEmpty(); }
    // The URL of the first file whose object could not be created; empty when none failed.
    QString failedUrl() const { return m_failedUrl; }

private:
    QString m_failedUrl;
};
