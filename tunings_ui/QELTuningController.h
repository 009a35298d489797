// SPDX-License-Identifier: GPL-3.0-or-later
// The modal set of tuning screens: three tabs in the order "Favorite" (0), "Customize" (1),
// "Preset" (2), each a navigation container. It opens on the tuner's tab and selection,
// and closes by itself when a list confirms or cancels. TuningSheet.qml lays it out.
#pragma once

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "TuningTabContainers.h"

class QELTuningController : public QObject, public TuningSheet, public TuningSelectionSource {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")

    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged FINAL)
    Q_PROPERTY(bool presented READ presented NOTIFY presentedChanged FINAL)
    Q_PROPERTY(QELFavoriteNavigationController* favorite READ favorite CONSTANT FINAL)
    Q_PROPERTY(QELCustomNavigationController* custom READ custom CONSTANT FINAL)
    Q_PROPERTY(QELTuningModeNavigationController* preset READ preset CONSTANT FINAL)

public:
    // services.sheet and services.tuner are filled with this object.
    explicit QELTuningController(const TuningScreenServices& services, QObject* parent = nullptr);
    ~QELTuningController() override;

    // Opens the set on the tuner's tab, handing its selection to the lists.
    void presentTuningScreens(TuningTab currentTab, TuningIndexPath currentSelection);
    // Closes the set; the shown tab's screen disappears. Nothing is posted.
    void dismissTuningScreens() override;
    // Escape or a cancel button: closes without telling the tuner anything.
    Q_INVOKABLE void cancel();

    TuningTab currentTab() const override { return m_tunerTab; }
    TuningIndexPath currentTuningMode() const override { return m_tunerSelection; }

    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);
    bool presented() const { return m_presented; }

    QELFavoriteNavigationController* favorite() const { return m_favorite; }
    QELCustomNavigationController* custom() const { return m_custom; }
    QELTuningModeNavigationController* preset() const { return m_preset; }
    TuningNavigationController* container(int index) const;

    // The tab titles in order.
    static QStringList tabTitles();

signals:
    void currentIndexChanged();
    void presentedChanged();

private:
    TuningScreenServices m_services;
    QELFavoriteNavigationController* m_favorite = nullptr;
    QELCustomNavigationController* m_custom = nullptr;
    QELTuningModeNavigationController* m_preset = nullptr;
    int m_currentIndex = int(TuningTab::Preset);
    bool m_presented = false;
    TuningTab m_tunerTab = TuningTab::Preset;
    TuningIndexPath m_tunerSelection;
};
