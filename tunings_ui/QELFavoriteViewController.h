// SPDX-License-Identifier: GPL-3.0-or-later
// The Favorite tab's root list: the starred presets in the order they were starred. Done
// tunes to the chosen favourite (tab code 0, the row is the position in this list); Edit
// opens the star picker. FavoriteListPage.qml lays it out.
#pragma once

#include <QUrl>

#include "TuningListController.h"

class QELFavoriteViewController : public TuningListController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Favorite tab")

public:
    static QUrl pageUrl();
    // Shown for a favourite whose preset no longer exists; such a row cannot be confirmed.
    static QString missingPresetName();


    explicit QELFavoriteViewController(const TuningScreenServices& services, QObject* parent = nullptr);

    // Pushes the star picker.
    Q_INVOKABLE void doAdd();

protected:
    QList<TuningRow> generateRows() override;
};
