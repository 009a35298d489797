// SPDX-License-Identifier: GPL-3.0-or-later
// An offscreen window with a 320 x 480 host item made by a QML engine (as the tuner's screen
// layer is), an analytics recorder that keeps its records, and a link opener that records.
#pragma once

#include "AnalyticsRecorder.h"
#include "AnalyticsSink.h"
#include "PromoServices.h"
#include "UrlOpener.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(Tavrin_PromoPlugin)

struct KeptRecords : AnalyticsSink {
    QStringList lines;  // "begin:name|label|hash", "end:...", "event:name|label"
    void record(const AnalyticsRecord& r) override
    {
        lines << AnalyticsRecord::kindName(r.kind) + QLatin1Char(':') + r.name + QLatin1Char('|') + r.label
                + QLatin1Char('|') + r.params.value(QStringLiteral("hash")).toString();
    }
};

struct OverlayHost {
    QQmlEngine engine;
    QQuickWindow window;
    QQuickItem* host = nullptr;
    AnalyticsRecorder recorder;
    std::shared_ptr<KeptRecords> records = std::make_shared<KeptRecords>();
    RecordingUrlOpener opener;

    OverlayHost()
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        recorder.setEnabled(true);
        recorder.addSink(records);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nItem { width: 320; height: 480 }", QUrl());
        host = qobject_cast<QQuickItem*>(component.create());
        window.resize(320, 480);
        host->setParentItem(window.contentItem());
        host->setParent(&window);
    }

    PromoServices services() { return {&opener, &recorder}; }

    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    void tap(QPointF point) { QTest::mouseClick(&window, Qt::LeftButton, {}, point.toPoint()); }
};
