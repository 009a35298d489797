// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELViewController.h"

#include "QELMetarView.h"
#include "QELStringLabel.h"
#include "StoredValue.h"
#include "TunerLog.h"
#include "WidgetServices.h"

#include <climits>

namespace {

// Period of the screen's single timer: the input is polled and classified ten times a second.
constexpr int kTickMs = 100;

// Keys read from posted notification info and written as event parameters.
const QString kTabKey = QStringLiteral("tab");
const QString kRowKey = QStringLiteral("row");
const QString kSectionKey = QStringLiteral("section");

// A whole number posted in a notification (never a text or a fraction).
std::optional<int> postedNumber(const QVariant& v, int min, int max)
{
    // Anything wholeNumber rejects, including a number outside min..max, yields nothing, so
    // callers decide the fallback.
    return StoredValue::wholeNumber(v, min, max);
}

// chooseA4 refuses values outside 430..450, and a stored value wholeNumber rejects falls back to
// 440.
constexpr int kDefaultA4 = 440;
constexpr int kMinA4 = 430;
constexpr int kMaxA4 = 450;

// A stored yes/no: a boolean, the texts "true"/"false" (as preferences come back from their
// file) or the numbers 1/0; nothing for any other value.
std::optional<bool> storedSwitch(const QVariant& v)
{
    // A bool is taken as is; a string is decided entirely here and never reaches the number check,
    // so " true " gives true but "yes" or "2" give nothing.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString().trimmed();
        if (text == QLatin1String("true") || text == QLatin1String("1"))
            return true;
        if (text == QLatin1String("false") || text == QLatin1String("0"))
            return false;
        return std::nullopt;
    }
    // Remaining types, such as stored integers, go through wholeNumber limited to 0..1, so 1 is
    // on, 0 is off, and 2 is nothing.
    if (const std::optional<int> n = StoredValue::wholeNumber(v, 0, 1))
        return *n == 1;
    return std::nullopt;
}

} // namespace

// m_selector and m_input are built from the same services the controller keeps, so they share the
// tuning store, preferences, route, pitch source and usage recorder.
QELViewController::QELViewController(const Services& services, QObject* parent)
    : QObject(parent),
      m_services(services),
      m_selector(services.tunings, services.prefs),
      m_input(services.route, services.pitch, services.usage)
{
    // Filling in defaults lets runLoop call classify and imageExists with no null checks; by
    // default every image name counts as present.
    if (!m_services.classify)
        m_services.classify = [](float freq, float a4) { return QELSSPack::getTuningResult(freq, a4); };
    if (!m_services.imageExists)
        m_services.imageExists = [](const QString&) { return true; };
    // Parented to the controller, so these views are freed with it.
    m_stringRow = new StringRow(this);
    m_viewStrings = new QELStrInteractView(this);
    m_viewStrings->setDelegate(this);
    // The meter reads the input level on the controller's tick (see bindEvents), so a change
    // of level and a new reading reach the screen together, as one frame.
    m_viewInputMeter = new QELMetarView(this, nullptr, false);
}

QELViewController::~QELViewController() = default;

// Events are bound before the preferences load, and the pad scale is set last; it takes effect
// only if setIsPad(true) was called earlier.
void QELViewController::viewDidLoad()
{
    bindEvents();
    initControls();
    loadPref();
    showNotices();
    if (m_isPad)
        setupScaleRate();
    // The share buttons live on the about page, which reveals those it can offer itself.
}

void QELViewController::showNotices()
{
    if (m_services.notices)
        m_services.notices->showNotices();
}

// Without a usage recorder nothing is recorded.
void QELViewController::viewWillAppear()
{
    if (!m_services.usage)
        return;
    m_services.usage->beginPageVisit(QStringLiteral("HomePage"));
    m_services.usage->pageView(QStringLiteral("HomePage"));
    m_services.usage->event(QStringLiteral("HomePage_Enter"));
}

void QELViewController::viewWillDisappear()
{
    if (m_services.usage)
        m_services.usage->endPageVisit(QStringLiteral("HomePage"));
}

// Notifications are observed with this as receiver; the !m_timer guard keeps a single timer even
// when bindEvents runs again.
void QELViewController::bindEvents()
{
    if (m_services.notifications) {
        m_services.notifications->observe(QStringLiteral("kTuningModeChanged"), this,
                                          [this](const QVariantMap& info) { tuningModeChanged(info); });
        m_services.notifications->observe(QStringLiteral("kTuningStoreChanged"), this,
                                          [this](const QVariantMap& info) { tuningStoreChanged(info); });
    }
    if (m_services.startTimer && !m_timer) {
        // One timer for the whole screen: every 100 ms the reading and the meter follow the
        // input in one go. Precise, so the strings' hold timers started from it stay in step
        // and their changes are drawn in the same frame.
        m_timer = new QTimer(this);
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setInterval(kTickMs);
        // runLoop first, then the meter, so each tick's reading and level change arrive in the
        // same frame.
        connect(m_timer, &QTimer::timeout, this, [this] {
            runLoop();
            m_viewInputMeter->followMeter();
        });
        m_timer->start();
    }
}

void QELViewController::initControls()
{
    // Reference sounds already play on the default output (the loudspeaker), so there is no
    // route to override here; only the tracker mode is set.
    if (m_services.pitch)
        m_services.pitch->setTuningMode(TrackerMode::Tuner);
    loadReadingSettings();
}

void QELViewController::loadReadingSettings()
{
    // Without a preference store every key reads as an invalid QVariant, so the defaults apply.
    const auto stored = [this](const QString& key) {
        return m_services.prefs ? m_services.prefs->value(key) : QVariant();
    };
    // Order of precedence: a value injected through the services, then the stored preference, then
    // 440; the same holds for precise readings, which default to on.
    int a4 = kDefaultA4;
    if (m_services.a4)
        a4 = *m_services.a4;
    else if (const QVariant v = stored(QStringLiteral("a4")); v.isValid())
        a4 = StoredValue::wholeNumber(v, kMinA4, kMaxA4, StoredValue::Text::IsNumber).value_or(kDefaultA4);
    bool precise = true;
    if (m_services.preciseReadings)
        precise = *m_services.preciseReadings;
    else if (const std::optional<bool> v = storedSwitch(stored(QStringLiteral("preciseReadings"))))
        precise = *v;
    applyReadingSettings(a4, precise);
}

void QELViewController::applyReadingSettings(int a4, bool precise)
{
    // The pitch source and player are set on every call, but readingSettingsChanged fires only
    // when A4 or the precise flag actually differs. Example: A4 442 plays references at 442 / 440
    // ≈ 1.0045 of their recorded speed.
    if (m_services.pitch)
        m_services.pitch->setPreciseReadings(precise);
    // The reference sounds are recorded at A4 = 440 Hz; they play at the chosen pitch.
    if (StringSoundPlayer* player = WidgetServices::shared().player)
        player->setPitchRatio(static_cast<double>(a4) / kDefaultA4);
    if (a4 != m_a4 || precise != m_preciseReadings) {
        m_a4 = a4;
        m_preciseReadings = precise;
        emit readingSettingsChanged();
    }
}

// An A4 out of range is ignored silently. Dropping the injected value makes the stored preference
// the source from then on.
void QELViewController::chooseA4(int a4)
{
    if (a4 < kMinA4 || a4 > kMaxA4)
        return;
    m_services.a4.reset();
    if (m_services.prefs) {
        m_services.prefs->setValue(QStringLiteral("a4"), a4);
        m_services.prefs->flush();
    }
    applyReadingSettings(a4, m_preciseReadings);
}

// Unlike chooseA4 there is no range to check; the injected override is dropped in the same way.
void QELViewController::choosePreciseReadings(bool on)
{
    m_services.preciseReadings.reset();
    if (m_services.prefs) {
        m_services.prefs->setValue(QStringLiteral("preciseReadings"), on);
        m_services.prefs->flush();
    }
    applyReadingSettings(m_a4, on);
}

void QELViewController::loadPref()
{
    // Without preferences loadPref selects nothing, so no tuning is shown at load.
    if (!m_services.prefs)
        return;
    const std::optional<SavedSelection> saved = m_selector.loadSaved();
    // When the saved selection cannot be used, the default SavedSelection is selected instead.
    if (!saved)
        qCInfo(lcTuner) << "The saved tuning selection is out of range; the first preset is selected";
    const SavedSelection selection = saved.value_or(SavedSelection{});
    tuningModeChangedTo(selection.tab, selection.index);
}

void QELViewController::tuningModeChanged(const QVariantMap& userInfo)
{
    // The tab must be a whole number 0..2; anything else leaves the selection as it is.
    const std::optional<int> tab = postedNumber(userInfo.value(kTabKey), 0, 2);
    if (!tab) {
        qCWarning(lcTuner) << "kTuningModeChanged without a tab 0..2 ignored:" << userInfo.value(kTabKey);
        return;
    }
    const QVariant index = userInfo.value(QStringLiteral("index"));
    QVariant section, row;
    // The place may come as a map with section and row keys or as a list whose first two items are
    // section and row; further list items are ignored.
    if (index.typeId() == QMetaType::QVariantMap) {
        const QVariantMap m = index.toMap();
        section = m.value(kSectionKey);
        row = m.value(kRowKey);
    } else if (index.typeId() == QMetaType::QVariantList && index.toList().size() >= 2) {
        section = index.toList().at(0);
        row = index.toList().at(1);
    }
    // A missing or malformed place names nothing: the usual fallback applies.
    const TuningIndexPath path{postedNumber(section, 0, INT_MAX).value_or(-1),
                               postedNumber(row, 0, INT_MAX).value_or(-1)};
    tuningModeChangedTo(static_cast<TuningTab>(*tab), path);
}

void QELViewController::tuningStoreChanged(const QVariantMap& userInfo)
{
    const std::optional<int> tab = postedNumber(userInfo.value(kTabKey), 0, 2);
    // A missing section counts as section 0; invalid removed rows are skipped rather than
    // rejecting the whole notice.
    const std::optional<int> section = postedNumber(userInfo.value(kSectionKey, 0), 0, INT_MAX);
    QList<int> removed;
    for (const QVariant& v : userInfo.value(QStringLiteral("removedRows")).toList()) {
        if (const std::optional<int> r = postedNumber(v, 0, INT_MAX))
            removed.append(*r);
    }
    TuningIndexPath index = m_selector.index();
    // Without a valid tab and section the current index is reapplied unchanged. The selector's
    // current tab is used rather than the posted one, and track is false, so a store change never
    // logs Tab_Set or TuningMode_Set.
    if (tab && section)
        index = m_selector.afterRemoval(static_cast<TuningTab>(*tab), *section, removed);
    applySelection(m_selector.tab(), index, false);
}

void QELViewController::tuningModeChangedTo(const TuningIndexPath& index)
{
    applySelection(m_selector.tab(), index, true);
}

void QELViewController::tuningModeChangedTo(TuningTab tab, const TuningIndexPath& index)
{
    applySelection(tab, index, true);
}

void QELViewController::applySelection(TuningTab tab, const TuningIndexPath& index, bool track)
{
    // select may return nothing; the tab logged afterwards is currentTab, read after the
    // selection.
    const std::optional<Tuning> tuning = m_selector.select(tab, index);
    if (track && m_services.usage) {
        const int shownTab = currentTab();
        m_services.usage->event(QStringLiteral("Tab_Set"), QString::number(shownTab), {{kTabKey, shownTab}});
    }
    // A tracked change also logs TuningMode_Set before showing the tuning; an untracked one only
    // redraws.
    if (track)
        changeTuningMode(tuning);
    else
        showTuning(tuning);
}

void QELViewController::changeTuningMode(const std::optional<Tuning>& tuning)
{
    const QString desc = tuning ? tuning->desc : QString();
    if (m_services.usage)
        m_services.usage->event(QStringLiteral("TuningMode_Set"), desc, {{QStringLiteral("desc"), desc}});
    showTuning(tuning);
}

void QELViewController::showTuning(const std::optional<Tuning>& tuning)
{
    // With no tuning the texts and texture come from a default Tuning, while the string row is
    // given the empty optional itself.
    const Tuning shown = tuning.value_or(Tuning{});
    m_tuningName = shown.notesText();
    m_tuningTitle = shown.title();
    m_modeTextureImage = shown.textureImage();
    m_stringRow->show(tuning);
    // The string view is resized after the row is rebuilt, so it takes the new string count.
    m_viewStrings->changeStrings(m_stringRow->count());
    emit tuningChanged();
}

void QELViewController::runLoop()
{
    // Polling the route first means a threshold change from a plug or unplug applies before this
    // tick's frequency is read.
    queryInputSource();
    // Without a pitch source the frequency is 0, and it is still classified against the current
    // A4.
    const float freq = m_services.pitch ? m_services.pitch->theFreq() : 0.0f;
    const TuningResult r = m_services.classify(freq, static_cast<float>(m_a4));
    flashNode(r);
    // displayChanged fires only when the display reports a change, not on every tick.
    if (m_display.show(r, m_services.imageExists))
        emit displayChanged();
}

void QELViewController::queryInputSource()
{
    if (m_input.poll())
        emit inputSourceChanged();
}

void QELViewController::setInputSource(bool isInput)
{
    // The public form always checks, so choosing the current input again does nothing.
    setInputSource(isInput, true);
}

void QELViewController::setInputSource(bool isInput, bool check)
{
    if (m_input.set(isInput, check))
        emit inputSourceChanged();
}

void QELViewController::setInputProblem(const QString& problem, bool hasDevice)
{
    // inputStatusChanged fires only when the status text differs.
    if (m_inputStatus.setProblem(problem, hasDevice))
        emit inputStatusChanged();
}

void QELViewController::showModeSlectionView()
{
    if (m_services.usage)
        m_services.usage->trackPageViews(QStringLiteral("QELTuningController"), currentTab());
    // The tuning screens open at the selector's current tab and index.
    if (m_services.tuningScreens)
        m_services.tuningScreens->presentTuningScreens(m_selector.tab(), m_selector.index());
}

void QELViewController::setIsPad(bool isPad)
{
    // Setting the same value again emits nothing.
    if (m_isPad == isPad)
        return;
    m_isPad = isPad;
    emit isPadChanged();
}

void QELViewController::setupScaleRate()
{
    if (!m_isPad)
        return;
    // Same choice as layoutFor's content scale for a tablet: 4 on a dense screen, 2 otherwise.
    const qreal scale = m_services.highDensityScreen ? 4.0 : 2.0;
    if (scale != m_contentScale) {
        m_contentScale = scale;
        emit isPadChanged();
    }
}

void QELViewController::showAbout()
{
    const QString event = QStringLiteral("AboutPage_Read");
    if (m_services.usage) {
        // The timed event starts when the about page opens and ends when it closes, so its
        // duration is the reading time.
        if (m_aboutIsShown)
            m_services.usage->endTimedEvent(event);
        else
            m_services.usage->beginTimedEvent(event);
    }
    m_aboutIsShown = !m_aboutIsShown;
    emit aboutIsShownChanged();
    if (m_services.about)
        m_services.about->setAboutPageShown(m_aboutIsShown);
}

void QELViewController::blockerTapped()
{
    // A tap on the blocker can only close the about page, never open it.
    if (m_aboutIsShown)
        showAbout();
}
