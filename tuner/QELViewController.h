// SPDX-License-Identifier: GPL-3.0-or-later
// The tuner screen's controller: keeps the selected tuning and tab, builds the string widgets,
// and runs the 0.1 s main loop that reads the listener and drives every view of the screen.
// Its QML view (TunerView.qml) only binds to the properties below and animates their changes.
// The panel's opening zoom is not played: the tuner reads from its first frame. A selection
// that no longer exists (a deleted custom tuning or favourite, a shorter table) falls back to
// the first preset, and that fallback is saved.
#pragma once

#include "TunerServices.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include "QELSSPack.h"
#include "QELStrInteractView.h"
#include "TuningSelection.h"

class QELStringLabel;
class QELMetarView;


class QELViewController : public QObject, public QELStrInteractDelegate {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application delegate")

    Q_PROPERTY(QString noteImage READ noteImage NOTIFY displayChanged FINAL)
    Q_PROPERTY(QString sharpImage READ sharpImage NOTIFY displayChanged FINAL)
    Q_PROPERTY(QString diffImage READ diffImage NOTIFY displayChanged FINAL)
    Q_PROPERTY(qreal diffOpacity READ diffOpacity NOTIFY displayChanged FINAL)
    Q_PROPERTY(QString octaveText READ octaveText NOTIFY displayChanged FINAL)
    Q_PROPERTY(qreal needleOpacity READ needleOpacity NOTIFY displayChanged FINAL)
    Q_PROPERTY(qreal highlightOpacity READ highlightOpacity NOTIFY displayChanged FINAL)
    Q_PROPERTY(qreal needleCenterX READ needleCenterX NOTIFY displayChanged FINAL)
    Q_PROPERTY(QString inputTypeImage READ inputTypeImage NOTIFY inputSourceChanged FINAL)
    Q_PROPERTY(qreal inputLineX READ inputLineX NOTIFY inputSourceChanged FINAL)
    Q_PROPERTY(qreal inputLineOpacity READ inputLineOpacity NOTIFY inputSourceChanged FINAL)
    Q_PROPERTY(bool flagIsInput READ flagIsInput NOTIFY inputSourceChanged FINAL)
    Q_PROPERTY(QString modeTextureImage READ modeTextureImage NOTIFY tuningChanged FINAL)
    Q_PROPERTY(QString tuningName READ tuningName NOTIFY tuningChanged FINAL)
    Q_PROPERTY(QString tuningTitle READ tuningTitle NOTIFY tuningChanged FINAL)
    Q_PROPERTY(QList<QObject*> stringWidgets READ stringWidgetObjects NOTIFY tuningChanged FINAL)
    Q_PROPERTY(int currentTab READ currentTab NOTIFY tuningChanged FINAL)
    Q_PROPERTY(bool isPad READ isPad WRITE setIsPad NOTIFY isPadChanged FINAL)
    Q_PROPERTY(qreal contentScale READ contentScale NOTIFY isPadChanged FINAL)
    Q_PROPERTY(QObject* viewStrings READ viewStringsObject CONSTANT FINAL)
    Q_PROPERTY(QObject* viewInputMeter READ viewInputMeterObject CONSTANT FINAL)

public:
    struct Services {
        PitchSource* pitch = nullptr;
        InputRoute* route = nullptr;
        TuningSource* tunings = nullptr;
        PreferenceStore* prefs = nullptr;
        UsageRecorder* usage = nullptr;
        NotificationSource* notifications = nullptr;  // optional
        // Opens the tuning-management screens; without one the tuning button only records
        // the page view.
        TuningScreensPresenter* tuningScreens = nullptr;
        // Whether an image of that name exists (for the "note_none_r.png" fallback).
        std::function<bool(const QString&)> imageExists;
        // The note classifier; the shared one unless a test scripts the readings.
        std::function<TuningResult(float)> classify;
        // False in tests, which call runLoop() themselves (and the meter stays still).
        bool startTimer = true;
        // True when the screen is a hi-dpi tablet (content scale 4 instead of 2).
        bool highDensityScreen = false;
    };

    explicit QELViewController(const Services& services, QObject* parent = nullptr);
    ~QELViewController() override;

    // Start-up: events, timer, listener mode, preferences and the saved tuning.
    void viewDidLoad();
    void viewWillAppear();
    void viewWillDisappear();

    void bindEvents();
    void initControls();
    void loadPref();
    // "kTuningModeChanged": {"tab": 0..2, "index": the selection in that tab's list, either
    // {"section": s, "row": r} or the list [s, r]}.
    void tuningModeChanged(const QVariantMap& userInfo);
    void tuningModeChangedTo(const TuningIndexPath& index);
    // "kTuningStoreChanged": the management screens removed or edited records of one list,
    // {"tab": 0|1, "section": s, "removedRows": [rows as numbered before the removal]}. The
    // tuner keeps its tuning where it still exists (its saved row moves up past the removed
    // ones), falls back to the first preset where it does not, and shows the record anew.
    void tuningStoreChanged(const QVariantMap& userInfo);
    // Shows a tuning's strings, names and texture; nothing shows no strings.
    void changeTuningMode(const std::optional<Tuning>& tuning);
    void saveTuningMode();
    void saveTabSetting();

    void runLoop();
    void flashNode(const TuningResult& result);
    void queryInputSource();
    void setInputSource(bool isInput);
    void setInputSource(bool isInput, bool check);

    // A tap or strum over the strings: plays and flashes the string(s) with that index.
    Q_INVOKABLE void playSound(int stringIndex) override;
    // Records the page view and opens the tuning-management screens on the current tab and
    // selection (when the application supplied a presenter).
    Q_INVOKABLE void showModeSlectionView();
    // Place for the notices shown over the tuner; nothing is shown yet.
    Q_INVOKABLE void showNotices() {}
    Q_INVOKABLE void setupScaleRate();

    QString noteImage() const { return m_noteImage; }
    QString sharpImage() const { return m_sharpImage; }
    QString diffImage() const { return m_diffImage; }
    qreal diffOpacity() const { return m_diffOpacity; }
    QString octaveText() const { return m_octaveText; }
    qreal needleOpacity() const { return m_needleOpacity; }
    qreal highlightOpacity() const { return m_highlightOpacity; }
    qreal needleCenterX() const { return m_needleCenterX; }
    QString inputTypeImage() const { return m_inputTypeImage; }
    qreal inputLineX() const { return m_inputLineX; }
    qreal inputLineOpacity() const { return m_inputLineOpacity; }
    bool flagIsInput() const { return m_flagIsInput; }
    QString modeTextureImage() const { return m_modeTextureImage; }
    QString tuningName() const { return m_tuningName; }
    // The selected record's "name" ("Standard", "Drop D", a custom tuning's own name).
    QString tuningTitle() const { return m_tuningTitle; }
    int currentTab() const { return m_currentTab; }
    TuningIndexPath currentTuningMode() const { return m_currentTuningMode; }
    bool isPad() const { return m_isPad; }
    void setIsPad(bool isPad);
    qreal contentScale() const { return m_contentScale; }

    const QList<QELStringLabel*>& stringWidgets() const { return m_stringWidgets; }
    QList<QObject*> stringWidgetObjects() const;
    QELStringLabel* viewWithTag(int tag) const;
    QELStrInteractView* viewStrings() const { return m_viewStrings; }
    QObject* viewStringsObject() const;
    QELMetarView* viewInputMeter() const { return m_viewInputMeter; }
    QObject* viewInputMeterObject() const;

    // Image names of the note display (for QML: "image://assets/" + name).
    static QString noteImageName(int note, int absBand);
    static QString sharpImageName(int note, int absBand);

signals:
    void displayChanged();
    void inputSourceChanged();
    void tuningChanged();
    void isPadChanged();

private:
    // The usable tuning at that place of a tab's list, if there is one.
    std::optional<Tuning> tuningFor(int tab, const TuningIndexPath& index) const;
    // Selects and shows a tuning; `track` records the choice in the analytics (a user's
    // choice does, a refresh after a store change does not).
    void applySelection(const TuningIndexPath& index, bool track);
    void buildStrings(const std::optional<Tuning>& tuning);
    void clearStringWidgets();

    Services m_services;
    QTimer* m_timer = nullptr;
    bool m_flagIsInput = false;
    bool m_isRepeattedRunLoop = false;
    int m_currentTab = 2;
    bool m_isPad = false;
    TuningIndexPath m_currentTuningMode;

    QString m_noteImage;
    QString m_sharpImage = QStringLiteral("note_sharp_d.png");
    QString m_diffImage = QStringLiteral("diff_04.png");
    qreal m_diffOpacity = 0.0;
    QString m_octaveText;
    qreal m_needleOpacity = 0.0;
    qreal m_highlightOpacity = 0.0;
    qreal m_needleCenterX = 161.0;
    QString m_inputTypeImage = QStringLiteral("input-type-input.png");
    qreal m_inputLineX = 180.0;
    qreal m_inputLineOpacity = 0.0;
    QString m_modeTextureImage;
    QString m_tuningName;
    QString m_tuningTitle;
    qreal m_contentScale = 1.0;

    QList<QELStringLabel*> m_stringWidgets;
    QELStrInteractView* m_viewStrings = nullptr;
    QELMetarView* m_viewInputMeter = nullptr;
};
