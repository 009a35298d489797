// SPDX-License-Identifier: GPL-3.0-or-later
// Presents the tuning screens for the tuner: creates the sheet (TuningSheet.qml) once, inside
// the tuner view's screen layer, so every device form places and scales it like the tuner.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QQuickItem>

#include <functional>
#include <memory>

#include "QELTuningController.h"
#include "TunerServices.h"


class TuningSheetPresenter final : public QObject, public TuningScreensPresenter {
    Q_OBJECT

public:
    // The item the sheet is placed in; asked on the first presentation (the window may not
    // exist when the presenter is made).
    using LayerFinder = std::function<QQuickItem*()>;

    TuningSheetPresenter(const TuningScreenServices& services, LayerFinder layer, QObject* parent = nullptr);
    ~TuningSheetPresenter() override;

    void presentTuningScreens(TuningTab currentTab, TuningIndexPath currentSelection) override;

    // Opens the sheet on the tuner's selection and goes to one screen, as a user would:
    // "presets", "favorites", "picker" (Edit on the favourites), "custom", "strings" (Edit,
    // Add on the custom list) or "editor" (a new 6-string tuning). False for another name.
    bool showScreen(const QString& name, TuningTab currentTab, TuningIndexPath currentSelection);
    static QStringList screenNames();

    QELTuningController* controller() const { return m_controller.get(); }
    // The sheet's item once created.
    QQuickItem* sheetItem() const { return m_sheet; }

    static constexpr const char* kSheetUrl = "qrc:/Tavrin/Tunings/qml/TuningSheet.qml";

private:
    bool createSheet();

    std::unique_ptr<QELTuningController> m_controller;
    LayerFinder m_layer;
    QPointer<QQuickItem> m_sheet;
};
