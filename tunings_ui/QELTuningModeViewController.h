// SPDX-License-Identifier: GPL-3.0-or-later
// The Preset tab's root list: the shipped tunings, section by section. Done tunes to the
// chosen preset (tab code 2); PresetListPage.qml lays it out.
#pragma once

#include <QUrl>

#include "TuningListController.h"

class QELTuningModeViewController : public TuningListController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Preset tab")

public:
    static QUrl pageUrl();

    explicit QELTuningModeViewController(const TuningScreenServices& services, QObject* parent = nullptr);

    // The preset table as rows: every section under its title, every record by name and
    // description. Shared with the favourites picker.
    static QList<TuningRow> presetRows(const TuningStore& store);

protected:
    QList<TuningRow> generateRows() override;
};
