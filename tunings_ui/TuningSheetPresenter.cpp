// SPDX-License-Identifier: GPL-3.0-or-later
#include "TuningSheetPresenter.h"

#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include "ScreenLayer.h"

Q_LOGGING_CATEGORY(lcTunings, "tavrin.tunings")

TuningSheetPresenter::TuningSheetPresenter(const TuningScreenServices& services, LayerFinder layer, QObject* parent)
    : QObject(parent), m_controller(std::make_unique<QELTuningController>(services)), m_layer(std::move(layer))
{
}

TuningSheetPresenter::~TuningSheetPresenter()
{
    // The sheet binds to the controller: it goes first.
    delete m_sheet.data();
}

bool TuningSheetPresenter::createSheet()
{
    QQuickItem* layer = m_layer ? m_layer() : nullptr;
    QQmlEngine* engine = layer ? qmlEngine(layer) : nullptr;
    if (!engine) {
        qCWarning(lcTunings) << "no screen layer to show the tuning screens in";
        return false;
    }
    // The pictures are drawn at the tuner view's own render scale (2 or 4 on a tablet).
    qreal renderScale = 1.0;
    for (QQuickItem* item = layer; item; item = item->parentItem()) {
        const QVariant scale = item->property("renderScale");
        if (scale.isValid()) {
            renderScale = scale.toReal();
            break;
        }
    }
    QQmlComponent component(engine, QUrl(QString::fromLatin1(kSheetUrl)));
    QObject* object = component.createWithInitialProperties(
        {{QStringLiteral("controller"), QVariant::fromValue(m_controller.get())},
         {QStringLiteral("renderScale"), renderScale}});
    auto* sheet = qobject_cast<QQuickItem*>(object);
    if (!sheet) {
        qCWarning(lcTunings).noquote() << "the tuning screens could not be created:" << component.errorString();
        delete object;
        return false;
    }
    sheet->setParentItem(layer);
    sheet->setParent(layer);
    m_sheet = sheet;
    return true;
}

void TuningSheetPresenter::presentTuningScreens(TuningTab currentTab, TuningIndexPath currentSelection)
{
    if (!m_sheet && !createSheet())
        return;
    m_controller->presentTuningScreens(currentTab, currentSelection);
}
