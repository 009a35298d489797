// SPDX-License-Identifier: GPL-3.0-or-later
// The tuner screen's controller: runs the 0.1 s main loop that reads the listener and drives
// every view of the screen, and answers the screen's taps and the tuning notifications. Its
// QML view (TunerView.qml) only binds to the properties below and animates their changes.
// Each job has its own class: the selection and its preferences (TuningSelector), the string
// widgets (StringRow), the note display (ReadingDisplay), the input route (InputSwitch) and the
// input's status line (InputStatus).
// The panel's opening zoom is not played: the tuner reads from its first frame.
#pragma once

#include "TunerServices.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

#include "InputStatus.h"
#include "InputSwitch.h"
#include "QELMetarView.h"
#include "QELSSPack.h"
#include "QELStrInteractView.h"
#include "ReadingDisplay.h"
#include "StringRow.h"
#include "TuningSelection.h"
#include "TuningSelector.h"

class QELStringLabel;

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
    // A short status while the live input has a problem, empty while it runs.
    Q_PROPERTY(QString inputStatus READ inputStatus NOTIFY inputStatusChanged FINAL)
    Q_PROPERTY(QString modeTextureImage READ modeTextureImage NOTIFY tuningChanged FINAL)
    Q_PROPERTY(QString tuningName READ tuningName NOTIFY tuningChanged FINAL)
    Q_PROPERTY(QString tuningTitle READ tuningTitle NOTIFY tuningChanged FINAL)
    // The string widgets as a model (role "widget").
    Q_PROPERTY(StringRow* stringRow READ stringRow CONSTANT FINAL)
    Q_PROPERTY(int currentTab READ currentTab NOTIFY tuningChanged FINAL)
    Q_PROPERTY(bool isPad READ isPad WRITE setIsPad NOTIFY isPadChanged FINAL)
    Q_PROPERTY(qreal contentScale READ contentScale NOTIFY isPadChanged FINAL)
    Q_PROPERTY(QELStrInteractView* viewStrings READ viewStrings CONSTANT FINAL)
    Q_PROPERTY(QELMetarView* viewInputMeter READ viewInputMeter CONSTANT FINAL)
    // The reference pitch the readings are named against, whole Hz 430..450 (default 440).
    Q_PROPERTY(int a4 READ a4 NOTIFY readingSettingsChanged FINAL)
    // Whether the listener refines its readings with the precision stage (default on).
    Q_PROPERTY(bool preciseReadings READ preciseReadings NOTIFY readingSettingsChanged FINAL)
    // The about page is open: the panel is shrunk near the top and the blocker catches taps.
    Q_PROPERTY(bool aboutIsShown READ aboutIsShown NOTIFY aboutIsShownChanged FINAL)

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
        // Shows the about page's content; without one the "i" button only shrinks the panel.
        AboutPresenter* about = nullptr;
        // Shows the notice over the tuner at start-up; without one none is shown.
        NoticePresenter* notices = nullptr;
        // Whether an image of that name exists (for the "note_none_r.png" fallback).
        std::function<bool(const QString&)> imageExists;
        // The note classifier, given a frequency and A4 in Hz; the shared one unless a test
        // scripts the readings.
        std::function<TuningResult(float, float)> classify;
        // A4 and the precise-readings switch chosen on the command line: they win over the
        // stored preferences for this run and are never saved.
        std::optional<int> a4;
        std::optional<bool> preciseReadings;
        // False in tests, which call runLoop() themselves (and the meter stays still): the
        // timer runs both, every 100 ms.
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
    // The reference pitch ("a4") and the precise-readings switch ("preciseReadings") from the
    // preferences, unless the command line chose them; a stored value that is not a whole
    // number 430..450 (or not a yes/no) gives the default. Sets the listener's switch.
    void loadReadingSettings();
    // The screen's own control for the two settings: the choice is stored at once
    // ("a4", "preciseReadings") and applied to the listener, the classifier, the reference
    // label and the reference sounds. It also replaces a value the command line gave for
    // this run. An A4 outside 430..450 is ignored.
    Q_INVOKABLE void chooseA4(int a4);
    Q_INVOKABLE void choosePreciseReadings(bool on);
    // Selects the saved tuning; saved values out of range select the first preset.
    void loadPref();
    // "kTuningModeChanged": {"tab": 0..2, "index": the selection in that tab's list, either
    // {"section": s, "row": r} or the list [s, r]}. A tab outside 0..2 is ignored.
    void tuningModeChanged(const QVariantMap& userInfo);
    void tuningModeChangedTo(const TuningIndexPath& index);
    void tuningModeChangedTo(TuningTab tab, const TuningIndexPath& index);
    // "kTuningStoreChanged": the management screens removed or edited records of one list,
    // {"tab": 0|1, "section": s, "removedRows": [rows as numbered before the removal]}. The
    // tuner keeps its tuning where it still exists (its saved row moves up past the removed
    // ones), falls back to the first preset where it does not, and shows the record anew.
    void tuningStoreChanged(const QVariantMap& userInfo);
    // Shows a tuning's strings, names and texture; nothing shows no strings.
    void changeTuningMode(const std::optional<Tuning>& tuning);

    void runLoop();
    void flashNode(const TuningResult& result) { m_stringRow->flash(result); }
    void queryInputSource();
    void setInputSource(bool isInput);
    void setInputSource(bool isInput, bool check);
    // The live input's problem in the audio layer's words (empty: the input runs again) and
    // whether it concerns a device that exists; shown as a short status on the screen.
    void setInputProblem(const QString& problem, bool hasDevice);

    // A tap or strum over the strings: plays and flashes the string(s) with that index.
    Q_INVOKABLE void playSound(int stringIndex) override { m_stringRow->play(stringIndex); }
    // Records the page view and opens the tuning-management screens on the current tab and
    // selection (when the application supplied a presenter).
    Q_INVOKABLE void showModeSlectionView();
    // The promotional notice over the tuner, through the application's presenter.
    Q_INVOKABLE void showNotices();
    Q_INVOKABLE void setupScaleRate();
    // The "i" button: opens the about page (the timed event "AboutPage_Read" begins, the
    // panel shrinks, the background and the blocker show) or closes it again.
    Q_INVOKABLE void showAbout();
    // A tap on the blocker: closes the about page when it is open.
    Q_INVOKABLE void blockerTapped();

    QString noteImage() const { return m_display.noteImage; }
    QString sharpImage() const { return m_display.sharpImage; }
    QString diffImage() const { return m_display.diffImage; }
    qreal diffOpacity() const { return m_display.diffOpacity; }
    QString octaveText() const { return m_display.octaveText; }
    qreal needleOpacity() const { return m_display.needleOpacity; }
    qreal highlightOpacity() const { return m_display.highlightOpacity; }
    qreal needleCenterX() const { return m_display.needleCenterX; }
    QString inputTypeImage() const { return m_input.typeImage(); }
    qreal inputLineX() const { return m_input.lineX(); }
    qreal inputLineOpacity() const { return m_input.lineOpacity(); }
    bool flagIsInput() const { return m_input.isInstrument(); }
    QString inputStatus() const { return m_inputStatus.text(); }
    QString modeTextureImage() const { return m_modeTextureImage; }
    // The selected tuning's notes ("E2 A2 D3 G3 B3 E4").
    QString tuningName() const { return m_tuningName; }
    // The selected record's name ("Standard", "Drop D", a custom tuning's own name).
    QString tuningTitle() const { return m_tuningTitle; }
    int currentTab() const { return static_cast<int>(m_selector.tab()); }
    TuningIndexPath currentTuningMode() const { return m_selector.index(); }
    bool isPad() const { return m_isPad; }
    void setIsPad(bool isPad);
    qreal contentScale() const { return m_contentScale; }
    int a4() const { return m_a4; }
    bool preciseReadings() const { return m_preciseReadings; }
    bool aboutIsShown() const { return m_aboutIsShown; }

    StringRow* stringRow() const { return m_stringRow; }
    const QList<QELStringLabel*>& stringWidgets() const { return m_stringRow->widgets(); }
    QELStringLabel* viewWithTag(int tag) const { return m_stringRow->viewWithTag(tag); }
    QELStrInteractView* viewStrings() const { return m_viewStrings; }
    QELMetarView* viewInputMeter() const { return m_viewInputMeter; }

    // Image names of the note display (for QML: "image://assets/" + name).
    static QString noteImageName(int note, int absBand) { return ReadingDisplay::noteImageName(note, absBand); }
    static QString sharpImageName(int note, int absBand) { return ReadingDisplay::sharpImageName(note, absBand); }

signals:
    void displayChanged();
    void inputSourceChanged();
    void inputStatusChanged();
    void tuningChanged();
    void isPadChanged();
    void readingSettingsChanged();
    void aboutIsShownChanged();

private:
    // Selects and shows a tuning; `track` records the choice in the analytics (a user's
    // choice does, a refresh after a store change does not).
    void applySelection(TuningTab tab, const TuningIndexPath& index, bool track);
    void showTuning(const std::optional<Tuning>& tuning);
    // Hands the two settings to the listener and the reference sounds, and announces a change.
    void applyReadingSettings(int a4, bool precise);

    Services m_services;
    TuningSelector m_selector;
    ReadingDisplay m_display;
    InputSwitch m_input;
    InputStatus m_inputStatus;
    QTimer* m_timer = nullptr;
    bool m_isPad = false;

    QString m_modeTextureImage;
    QString m_tuningName;
    QString m_tuningTitle;
    qreal m_contentScale = 1.0;
    int m_a4 = 440;
    bool m_preciseReadings = true;
    bool m_aboutIsShown = false;

    StringRow* m_stringRow = nullptr;
    QELStrInteractView* m_viewStrings = nullptr;
    QELMetarView* m_viewInputMeter = nullptr;
};
