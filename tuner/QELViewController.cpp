// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELViewController.h"

#include "QELMetarView.h"
#include "QELStringLabel.h"
#include "StoredValue.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

constexpr int kTickMs = 100;
constexpr int kMicThreshold = 172;
constexpr int kInstrumentThreshold = 115;
constexpr int kTrackerMode = 3;

// Indexed by note number; index 0 stands for "no note".
constexpr char kLetters[] = " ccddeffggaab";
constexpr char kSharpMarks[] = " d_d_dd_d_d_d";
constexpr char kColours[] = "gyrr";

const QString kVersionKey = QStringLiteral("version");
const QString kVersionValue = QStringLiteral("1.000000");
const QString kRowKey = QStringLiteral("row");
const QString kSectionKey = QStringLiteral("section");
const QString kTabKey = QStringLiteral("tab");

constexpr int kPresetTab = 2;
constexpr int kCustomTab = 1;
constexpr int kFavoriteTab = 0;

// Left edge of string i's picture in a row of n strings. Rows of fewer than four strings use
// the four-string spacing and rows of more than eight the eight-string spacing, so any
// custom count still lands inside the string area.
int stringX(int n, int i)
{
    if (n <= 4)
        return 45 + 50 * i;
    switch (n) {
    case 5: return 40 + 40 * i;
    case 6: return 35 + 34 * i;
    case 7: return 32 + 30 * i;
    default: return 27 + 27 * i;
    }
}

} // namespace

QELViewController::QELViewController(const Services& services, QObject* parent)
    : QObject(parent), m_services(services)
{
    if (!m_services.classify)
        m_services.classify = &QELSSPack::getTuningResult;
    if (!m_services.imageExists)
        m_services.imageExists = [](const QString&) { return true; };
    m_viewStrings = new QELStrInteractView(this);
    m_viewStrings->setDelegate(this);
    // The meter reads the input level on its own timer; the controller never feeds it.
    m_viewInputMeter = new QELMetarView(this, nullptr, m_services.startTimer);
}

QELViewController::~QELViewController() = default;

QString QELViewController::noteImageName(int note, int absBand)
{
    return QStringLiteral("note_%1_%2.png").arg(QChar(kLetters[note])).arg(QChar(kColours[absBand]));
}

QString QELViewController::sharpImageName(int note, int absBand)
{
    if (kSharpMarks[note] == '_')
        return QStringLiteral("note_sharp_%1.png").arg(QChar(kColours[absBand]));
    return QStringLiteral("note_sharp_d.png");
}

void QELViewController::viewDidLoad()
{
    bindEvents();
    initControls();
    loadPref();
    showNotices();
    if (m_isPad)
        setupScaleRate();
    // The share buttons stay hidden: no sharing service is offered on this platform yet.
}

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

void QELViewController::bindEvents()
{
    if (m_services.notifications) {
        m_services.notifications->observe(QStringLiteral("kTuningModeChanged"), this,
                                          [this](const QVariantMap& info) { tuningModeChanged(info); });
        m_services.notifications->observe(QStringLiteral("kTuningStoreChanged"), this,
                                          [this](const QVariantMap& info) { tuningStoreChanged(info); });
    }
    if (m_services.startTimer && !m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(kTickMs);
        connect(m_timer, &QTimer::timeout, this, &QELViewController::runLoop);
        m_timer->start();
    }
}

void QELViewController::initControls()
{
    // Reference sounds already play on the default output (the loudspeaker), so there is no
    // route to override here; only the tracker mode is set.
    if (m_services.pitch)
        m_services.pitch->setTuningMode(kTrackerMode);
}

void QELViewController::loadPref()
{
    PreferenceStore* prefs = m_services.prefs;
    if (!prefs)
        return;
    const QVariant version = prefs->value(kVersionKey);
    if (!version.isValid() || version.toString() != kVersionValue) {
        prefs->setValue(kVersionKey, kVersionValue);
        prefs->setValue(kRowKey, 0);
        prefs->setValue(kSectionKey, 0);
        prefs->setValue(kTabKey, kPresetTab);
    }
    const int row = prefs->value(kRowKey).toInt();
    const int section = prefs->value(kSectionKey).toInt();
    m_currentTab = prefs->value(kTabKey).toInt();
    tuningModeChangedTo({section, row});
}

void QELViewController::tuningModeChanged(const QVariantMap& userInfo)
{
    m_currentTab = userInfo.value(kTabKey).toInt();
    const QVariant index = userInfo.value(QStringLiteral("index"));
    TuningIndexPath path;
    if (index.canConvert<QVariantMap>()) {
        const QVariantMap m = index.toMap();
        path = {m.value(kSectionKey).toInt(), m.value(kRowKey).toInt()};
    } else if (index.canConvert<QVariantList>()) {
        const QVariantList l = index.toList();
        if (l.size() >= 2)
            path = {l.at(0).toInt(), l.at(1).toInt()};
    }
    tuningModeChangedTo(path);
}

std::optional<Tuning> QELViewController::tuningFor(int tab, const TuningIndexPath& index) const
{
    if (!m_services.tunings)
        return std::nullopt;
    TuningIndexPath path = index;
    QList<TuningSection> sections;
    if (tab == kCustomTab) {
        sections = m_services.tunings->customSections();
    } else if (tab == kFavoriteTab) {
        // The Favorite tab's rows are the usable favourites; each names a preset.
        const QList<FavoriteEntry> favorites = m_services.tunings->favorites();
        if (path.row < 0 || path.row >= favorites.size())
            return std::nullopt;
        path = favorites.at(path.row).preset;
        sections = m_services.tunings->presetSections();
    } else {
        sections = m_services.tunings->presetSections();
    }
    const TuningEntry* entry = TuningCatalogue::entryAt(sections, path);
    if (!entry)
        return std::nullopt;
    return entry->tuning;  // nothing for a record that is not a usable tuning
}

void QELViewController::tuningStoreChanged(const QVariantMap& userInfo)
{
    TuningIndexPath selection = m_currentTuningMode;
    bool ok = false;
    const int tab = userInfo.value(kTabKey).toInt(&ok);
    const int section = userInfo.value(kSectionKey, 0).toInt();
    if (ok && tab == m_currentTab && section == selection.section) {
        // Rows are numbered as before the removal; each distinct one before ours moves it up.
        QList<int> removed;
        for (const QVariant& v : userInfo.value(QStringLiteral("removedRows")).toList()) {
            const std::optional<int> r = StoredValue::wholeNumber(v, 0, INT_MAX);
            if (r && !removed.contains(*r))
                removed.append(*r);
        }
        if (removed.contains(selection.row)) {
            selection.row = -1;  // names nothing: the usual fallback applies
        } else {
            const int before = static_cast<int>(
                std::count_if(removed.cbegin(), removed.cend(),
                              [&](int r) { return r < selection.row; }));
            selection.row -= before;
        }
    }
    applySelection(selection, false);
}

void QELViewController::tuningModeChangedTo(const TuningIndexPath& index)
{
    applySelection(index, true);
}

void QELViewController::applySelection(const TuningIndexPath& index, bool track)
{
    // An empty list cannot hold the selection: fall back to the presets.
    if (m_services.tunings) {
        if (m_currentTab == kFavoriteTab && m_services.tunings->favorites().isEmpty())
            m_currentTab = kPresetTab;
        if (m_currentTab == kCustomTab) {
            const QList<TuningSection> custom = m_services.tunings->customSections();
            if (custom.isEmpty() || custom.first().rows.isEmpty())
                m_currentTab = kPresetTab;
        }
    }

    // A selection that no longer exists (a deleted custom tuning or favourite, a shorter
    // table after an update) falls back to the first preset, and that is what gets saved.
    // A record that is not a usable tuning is treated the same way.
    TuningIndexPath selected = index;
    std::optional<Tuning> tuning = tuningFor(m_currentTab, selected);
    if (!tuning) {
        m_currentTab = kPresetTab;
        selected = {};
        tuning = tuningFor(m_currentTab, selected);
    }

    if (track && m_services.usage) {
        m_services.usage->event(QStringLiteral("Tab_Set"), QString::number(m_currentTab),
                                {{kTabKey, m_currentTab}});
    }
    m_currentTuningMode = selected;
    if (track)
        changeTuningMode(tuning);
    else
        buildStrings(tuning);
    saveTuningMode();
    saveTabSetting();
}

void QELViewController::clearStringWidgets()
{
    // A widget whose sound is still playing keeps itself alive until the sound ends.
    for (QELStringLabel* label : std::as_const(m_stringWidgets))
        label->removeFromSuperview();
    m_stringWidgets.clear();
}

void QELViewController::changeTuningMode(const std::optional<Tuning>& tuning)
{
    const QString desc = tuning ? tuning->desc : QString();
    if (m_services.usage) {
        m_services.usage->event(QStringLiteral("TuningMode_Set"), desc,
                                {{QStringLiteral("desc"), desc}});
    }
    buildStrings(tuning);
}

void QELViewController::buildStrings(const std::optional<Tuning>& tuning)
{
    clearStringWidgets();
    const Tuning shown = tuning.value_or(Tuning{});
    m_tuningName = shown.notesText();
    m_tuningTitle = shown.title();
    m_modeTextureImage = shown.textureImage();

    const int n = int(shown.strings.size());
    for (int i = 0; i < n; ++i) {
        const TuningString& s = shown.strings.at(i);
        auto* label = new QELStringLabel(QPointF(stringX(n, i), 0), QString(s.letter),
                                         s.picture + 1, s.sharp, s.octave, s.noteNumber(), this);
        label->setIString(i);
        label->setTag(s.tag());
        label->loadForIPad();
        m_stringWidgets.append(label);
    }
    m_viewStrings->changeStrings(n);
    emit tuningChanged();
}

void QELViewController::saveTuningMode()
{
    if (!m_services.prefs)
        return;
    m_services.prefs->setValue(kRowKey, m_currentTuningMode.row);
    m_services.prefs->setValue(kSectionKey, m_currentTuningMode.section);
    m_services.prefs->flush();
}

void QELViewController::saveTabSetting()
{
    if (m_services.prefs)
        m_services.prefs->setValue(kTabKey, m_currentTab);
}

void QELViewController::runLoop()
{
    queryInputSource();
    const float freq = m_services.pitch ? m_services.pitch->theFreq() : 0.0f;
    const TuningResult r = m_services.classify(freq);
    flashNode(r);
    if (r.note > 12 || std::abs(r.band) > 3 || r.note < 0)
        return;

    const int absBand = std::abs(r.band);
    m_sharpImage = sharpImageName(r.note, absBand);
    m_noteImage = noteImageName(r.note, absBand);
    if (!m_services.imageExists(m_noteImage))
        m_noteImage = QStringLiteral("note_none_r.png");
    m_diffImage = QString::asprintf("diff_%.2d.png", r.band + 4);
    m_diffOpacity = 1.0;
    m_octaveText = QString::number(r.octave);
    m_needleOpacity = (r.cents >= -25.0f && r.cents <= 25.0f) ? 1.0 : 0.0;
    m_highlightOpacity = (r.cents >= -5.0f && r.cents <= 5.0f) ? 1.0 : 0.0;
    m_needleCenterX = static_cast<float>(r.needle) + 8.0f;
    emit displayChanged();
}

QELStringLabel* QELViewController::viewWithTag(int tag) const
{
    for (QELStringLabel* label : m_stringWidgets) {
        if (label->tag() == tag)
            return label;
    }
    return nullptr;
}

void QELViewController::flashNode(const TuningResult& result)
{
    const int tag = result.octave * 100 + result.note;
    for (int offset : {0, -100, 100, -200}) {
        if (QELStringLabel* label = viewWithTag(tag + offset)) {
            label->feedLight();
            return;
        }
    }
}

void QELViewController::queryInputSource()
{
    const QString route = m_services.route ? m_services.route->routeName() : QString();
    const bool isInput = !route.endsWith(QStringLiteral("Microphone"));
    if (!m_isRepeattedRunLoop)
        setInputSource(isInput, false);
    else
        setInputSource(isInput);
    m_isRepeattedRunLoop = true;
}

void QELViewController::setInputSource(bool isInput)
{
    setInputSource(isInput, true);
}

void QELViewController::setInputSource(bool isInput, bool check)
{
    if (check && isInput == m_flagIsInput)
        return;
    // The cable picture slides in from the right while the instrument input is in use;
    // the QML view animates between these end points.
    if (isInput) {
        if (m_services.usage)
            m_services.usage->event(QStringLiteral("Input_Plugin"));
        m_inputTypeImage = QStringLiteral("input-type-mic.png");
        m_inputLineX = 149.0;
        m_inputLineOpacity = 1.0;
        if (m_services.pitch)
            m_services.pitch->setThread(kInstrumentThreshold);
    } else {
        if (m_services.usage)
            m_services.usage->event(QStringLiteral("Input_Mic"));
        m_inputLineX = 180.0;
        m_inputLineOpacity = 0.0;
        if (m_services.pitch)
            m_services.pitch->setThread(kMicThreshold);
        m_inputTypeImage = QStringLiteral("input-type-input.png");
    }
    m_flagIsInput = isInput;
    emit inputSourceChanged();
}

void QELViewController::playSound(int stringIndex)
{
    for (QELStringLabel* label : std::as_const(m_stringWidgets)) {
        if (label->iString() == stringIndex)
            label->tapped();
    }
}

void QELViewController::showModeSlectionView()
{
    if (m_services.usage)
        m_services.usage->trackPageViews(QStringLiteral("QELTuningController"), m_currentTab);
    if (m_services.tuningScreens) {
        m_services.tuningScreens->presentTuningScreens(static_cast<TuningTab>(m_currentTab),
                                                       m_currentTuningMode);
    }
}

void QELViewController::setIsPad(bool isPad)
{
    if (m_isPad == isPad)
        return;
    m_isPad = isPad;
    emit isPadChanged();
}

void QELViewController::setupScaleRate()
{
    if (!m_isPad)
        return;
    const qreal scale = m_services.highDensityScreen ? 4.0 : 2.0;
    if (scale != m_contentScale) {
        m_contentScale = scale;
        emit isPadChanged();
    }
}

QList<QObject*> QELViewController::stringWidgetObjects() const
{
    QList<QObject*> out;
    out.reserve(m_stringWidgets.size());
    for (QELStringLabel* label : m_stringWidgets)
        out.append(label);
    return out;
}

QObject* QELViewController::viewStringsObject() const
{
    return m_viewStrings;
}

QObject* QELViewController::viewInputMeterObject() const
{
    return m_viewInputMeter;
}
