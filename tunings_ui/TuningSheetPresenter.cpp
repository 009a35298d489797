// SPDX-License-Identifier: GPL-3.0-or-later
#include "TuningSheetPresenter.h"

#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include "QELCustomViewController.h"
#include "QELFavoriteViewController.h"
#include "QELTuningModeStringViewController.h"
#include "ScreenLayer.h"

Q_LOGGING_CATEGORY(lcTunings, "tavrin.tunings")

TuningSheetPresenter::TuningSheetPresenter(const TuningScreenServices& services, LayerFinder layer, QObject* parent)
    : QObject(parent), m_controller(std::make_unique<QELTuningController>(services)), m_layer(std::move(layer))
{
}

// m_sheet is a QPointer, so if the layer has already destroyed the sheet, data() is null and the
// delete does nothing.
TuningSheetPresenter::~TuningSheetPresenter()
{
    // The sheet binds to the controller: it goes first.
    delete m_sheet.data();
}

// Asks for the layer only now, at the first presentation. Without a layer or a QML engine it
// returns false and keeps no sheet, so the next presentation tries again.
bool TuningSheetPresenter::createSheet()
{
    QQuickItem* layer = m_layer ? m_layer() : nullptr;
    QQmlEngine* engine = layer ? qmlEngine(layer) : nullptr;
    if (!engine) {
        qCWarning(lcTunings) << "no screen layer to show the tuning screens in";
        return false;
    }
    // The pictures are drawn at the tuner view's own render scale (2 or 4 on a tablet).
    const qreal renderScale = screenRenderScale(layer);
    // The controller and render scale are given as initial properties, so the sheet's bindings see
    // them from its first evaluation.
    QQmlComponent component(engine, QUrl(QString::fromLatin1(kSheetUrl)));
    QObject* object = component.createWithInitialProperties(
        {{QStringLiteral("controller"), QVariant::fromValue(m_controller.get())},
         {QStringLiteral("renderScale"), renderScale}});
    // A null result or a root that is not a QQuickItem counts as failure; the object is deleted (a
    // no-op when null) and no sheet is kept.
    auto* sheet = qobject_cast<QQuickItem*>(object);
    if (!sheet) {
        qCWarning(lcTunings).noquote() << "the tuning screens could not be created:" << component.errorString();
        delete object;
        return false;
    }
    // The visual parent places the sheet in the layer. The QObject parent makes the layer its
    // owner, which is why m_sheet is a guarded pointer.
    sheet->setParentItem(layer);
    sheet->setParent(layer);
    m_sheet = sheet;
    return true;
}

// Creates the sheet only on the first call; if creation fails, the controller is not asked to
// present anything.
void TuningSheetPresenter::presentTuningScreens(TuningTab currentTab, TuningIndexPath currentSelection)
{
    if (!m_sheet && !createSheet())
        return;
    m_controller->presentTuningScreens(currentTab, currentSelection);
}

QStringList TuningSheetPresenter::screenNames()
{
    return {QStringLiteral("presets"), QStringLiteral("custom"), QStringLiteral("custom-edit"),
            QStringLiteral("editor"), QStringLiteral("strings"), QStringLiteral("favorites"),
            QStringLiteral("picker")};
}

// Reaches each screen by the same calls the buttons make. For example, "strings" selects the
// Customize tab and calls doAdd twice: once to enter editing, once to push the chooser.
bool TuningSheetPresenter::showScreen(const QString& name, TuningTab currentTab, TuningIndexPath currentSelection)
{
    if (!screenNames().contains(name))
        return false;
    presentTuningScreens(currentTab, currentSelection);
    QELTuningController* sheet = m_controller.get();
    if (name == QLatin1String("presets")) {
        sheet->setCurrentIndex(int(TuningTab::Preset));
    } else if (name == QLatin1String("favorites") || name == QLatin1String("picker")) {
        sheet->setCurrentIndex(int(TuningTab::Favorite));
        if (name == QLatin1String("picker"))
            qobject_cast<QELFavoriteViewController*>(sheet->favorite()->stController())->doAdd();
    } else {
        sheet->setCurrentIndex(int(TuningTab::Customize));
        if (name == QLatin1String("custom"))
            return true;
        // The list's doAdd does a different thing on each call. Outside editing it enters editing,
        // and while editing it pushes the string-count chooser.
        auto* list = qobject_cast<QELCustomViewController*>(sheet->custom()->stController());
        list->doAdd();  // Edit
        if (name == QLatin1String("custom-edit"))
            return true;
        list->doAdd();  // Add: the string-count chooser
        if (name == QLatin1String("editor")) {
            auto* chooser = qobject_cast<QELTuningModeStringViewController*>(sheet->custom()->topController());
            // Picks the first chooser row whose title leads with 6. If the chooser is missing or
            // has no such row, the screen stays on the chooser.
            for (int row = 0; chooser && row < chooser->numberOfRowsInSection(); ++row) {
                if (QELTuningModeStringViewController::leadingCount(chooser->model()->titleAt(row)) == 6) {
                    chooser->didSelectRowAtIndexPath(row);
                    break;
                }
            }
        }
    }
    return true;
}
