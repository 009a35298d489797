// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELTuningModeAddViewController2.h"

#include "NoteEditorTables.h"
#include "NotificationCenter.h"
#include "QELStringSettingLabel.h"
#include "Tuning.h"
#include "TuningNavigationController.h"

#include <QtGlobal>

#include <algorithm>

namespace {

using namespace NoteEditorTables;

// Returns a null QChar for an index outside the text, so a record shorter than its string count
// reads as missing characters instead of failing; a null QChar has digitValue() -1, which callers
// clamp.
QChar charAt(const QString& text, qsizetype i)
{
    return i >= 0 && i < text.size() ? text.at(i) : QChar();
}

// The custom sections as stored: a hand-edited record is loaded as near as the wheels allow.
QVariantList storedCustomSections(TuningStore& store)
{
    // When the "tunings" key is absent, toList() on the invalid QVariant gives an empty list, so
    // every section and row lookup on it then fails.
    return store.customizeData().value(QStringLiteral("tunings")).toList();
}

} // namespace

QUrl QELTuningModeAddViewController2::pageUrl()
{
    return QUrl(QStringLiteral("qrc:/Tavrin/Tunings/custom/qml/NoteEditorPage.qml"));
}

// All kMaxStrings slots start as "E4", note 4 and octave 4, so slots past the string count still
// hold a usable note. The observer is added only when a notification centre is given;
// changeTuningMode hands the same centre to each string widget, so a widget's "selectLabel" post
// reaches selectLabel.
QELTuningModeAddViewController2::QELTuningModeAddViewController2(const TuningScreenServices& services,
                                                                 QObject* parent)
    : TuningScreenController(services, parent), m_stringRow(this)
{
    setTitle(QStringLiteral("Set Notes"));
    m_name.fill(QStringLiteral("E4"));
    m_stringOCT.fill(4);
    m_stringNote.fill(4);
    if (NotificationCenter* center = services.notifications) {
        center->addObserver(this, QStringLiteral("selectLabel"),
                            [this](const QVariantMap& userInfo) { selectLabel(userInfo); });
    }
}

// Removing the observer stops the lambda that captures this from being called after destruction;
// the row model is emptied before the child widgets are destroyed along with this QObject.
QELTuningModeAddViewController2::~QELTuningModeAddViewController2()
{
    if (NotificationCenter* center = services().notifications)
        center->removeObserver(this);
    m_stringRow.setWidgets({});
}

// Choosing a count drops any index path, so fill then starts from default strings instead of a
// stored tuning.
bool QELTuningModeAddViewController2::setStringCount(int count)
{
    if (!isEditableCount(count))
        return false;
    if (m_stringCount != count) {
        m_stringCount = count;
        emit stringCountChanged();
    }
    m_hasIndexPath = false;
    return true;
}

// The count is the length of the record's "strings" text, one character per string, so "012345"
// gives 6; nothing changes unless the row exists and that count is 4..8.
bool QELTuningModeAddViewController2::setIndexPath(TuningIndexPath indexPath)
{
    if (!services().store)
        return false;
    // An out-of-range section gives an invalid QVariant and so an empty list, which the row check
    // below rejects.
    const QVariantList section = storedCustomSections(*services().store).value(indexPath.section).toList();
    if (indexPath.row < 0 || indexPath.row >= section.size())
        return false;
    const int count = int(section.at(indexPath.row).toMap().value(QStringLiteral("strings")).toString().size());
    if (!isEditableCount(count))
        return false;
    m_hasIndexPath = true;
    m_indexPath = indexPath;
    if (m_stringCount != count) {
        m_stringCount = count;
        emit stringCountChanged();
    }
    return true;
}

void QELTuningModeAddViewController2::setBackTitle(const QString& title)
{
    if (m_backTitle == title)
        return;
    m_backTitle = title;
    emit backTitleChanged();
}

// Truncates before comparing, so a longer text whose first kMaxNameLength characters equal the
// current name emits nothing.
void QELTuningModeAddViewController2::setTxtName(const QString& text)
{
    const QString name = text.left(kMaxNameLength);
    if (m_txtName == name)
        return;
    m_txtName = name;
    emit txtNameChanged();
}

QStringList QELTuningModeAddViewController2::noteTitles() const
{
    QStringList titles;
    for (int i = 0; i < kNoteCount; ++i)
        titles.append(noteName(i));
    return titles;
}

// The titles depend on m_loadFor0, which is why the octaveTitles property is notified by
// wheelsChanged.
QStringList QELTuningModeAddViewController2::octaveTitles() const
{
    QStringList titles;
    for (int row = 0; row < numberOfRowsInComponent(kOctaveComponent); ++row)
        titles.append(titleForRow(row, kOctaveComponent));
    return titles;
}

// Linear search; null when no widget carries the tag, such as before changeTuningMode or after a
// record with an uneditable count.
QELStringSettingLabel* QELTuningModeAddViewController2::viewWithTag(int tag) const
{
    for (QELStringSettingLabel* w : m_widgets) {
        if (w->tag() == tag)
            return w;
    }
    return nullptr;
}

int QELTuningModeAddViewController2::getStringImgWithNote(int note, int oct)
{
    return TuningString::pictureDigit(note, oct);
}

// Builds parallel texts over the first m_stringCount slots, read back by position: string i's
// octave digit and letter at i, its sharp flag at n + i in "note" because sharps follow all
// letters, and its picture digit at i in "strings".
QVariantMap QELTuningModeAddViewController2::generateData() const
{
    QString oct, desc, letters, sharps, strings;
    for (int i = 0; i < m_stringCount; ++i) {
        const int note = m_stringNote.at(i);
        oct += QString::number(m_stringOCT.at(i));
        desc += m_name.at(i) + QLatin1Char(' ');
        letters += noteLetter(note);
        sharps += sharpFlag(note);
        strings += QString::number(getStringImgWithNote(note, m_stringOCT.at(i)));
    }
    // An empty name is stored as "New Tuning"; generateState maps that back to an empty field.
    return {{QStringLiteral("name"), m_txtName.isEmpty() ? QStringLiteral("New Tuning") : m_txtName},
            {QStringLiteral("stringbg"), QStringLiteral("1")},
            {QStringLiteral("oct"), oct},
            {QStringLiteral("desc"), desc},
            {QStringLiteral("note"), letters + sharps},
            {QStringLiteral("strings"), strings}};
}

void QELTuningModeAddViewController2::generateState(const QVariantMap& record)
{
    const QString name = record.value(QStringLiteral("name")).toString();
    setTxtName(name == QLatin1String("New Tuning") ? QString() : name);
    const QString oct = record.value(QStringLiteral("oct")).toString();
    const QString note = record.value(QStringLiteral("note")).toString();
    // The length of "strings" is the offset at which the sharp flags start in "note", the same
    // offset changeTuningMode uses.
    const qsizetype k = record.value(QStringLiteral("strings")).toString().size();
    for (int i = 0; i < m_stringCount; ++i) {
        // A digit or letter the wheels cannot show is read as the nearest one they can.
        const int digit = charAt(oct, i).digitValue();
        // A missing or non-digit character gives -1 and becomes octave 0; a digit past the last
        // octave becomes kOctaveCount - 1.
        m_stringOCT[i] = std::clamp(digit, 0, kOctaveCount - 1);
        const int sharp = charAt(note, k + i) == QLatin1Char('1') ? 1 : 0;
        // A sharp adds one to the letter's value; the cap keeps a sharp on the highest letter
        // within the note wheel.
        m_stringNote[i] = std::min(letterValue(charAt(note, i)) + sharp, kNoteCount - 1);
        // The name is rebuilt from the clamped values, so it matches what the wheels show, not the
        // stored "desc".
        m_name[i] = noteName(m_stringNote[i])
            + octaveTitle(m_stringOCT[i]);
    }
}

// The old widgets are taken out of the view and dropped from the list; new ones are built only
// when the count is 4..8, otherwise the row stays empty.
void QELTuningModeAddViewController2::changeTuningMode(const QVariantMap& record)
{
    for (QELStringSettingLabel* w : std::as_const(m_widgets))
        w->removeFromSuperview();
    m_widgets.clear();

    const QVariant bg = record.value(QStringLiteral("stringbg"));
    // The "%.2d" precision pads to two digits: "stringbg" "1" gives "mode-texture-01.png", and a
    // non-numeric value gives 0 and "mode-texture-00.png".
    const QString texture = QString::asprintf("mode-texture-%.2d.png", bg.toString().trimmed().toInt());
    if (m_modeTextureImage != texture) {
        m_modeTextureImage = texture;
        emit modeTextureImageChanged();
    }

    const QString strings = record.value(QStringLiteral("strings")).toString();
    const QString note = record.value(QStringLiteral("note")).toString();
    const QString oct = record.value(QStringLiteral("oct")).toString();
    const int n = int(strings.size());
    if (isEditableCount(n)) {
        for (int i = 0; i < n; ++i) {
            const QChar letter = charAt(note, i);
            const bool sharp = charAt(note, n + i) == QLatin1Char('1');
            // The widget's note number is the letter's number plus one for a sharp, with the flag
            // read at n + i.
            const int number = letterNumber(letter) + (sharp ? 1 : 0);
            // Digits out of range (a hand-edited file) show the nearest picture and octave.
            const int picture = std::clamp(strings.at(i).digitValue(), 0, 9) + 1;
            const int octave = std::clamp(charAt(oct, i).digitValue(), 0, kOctaveCount - 1);
            auto* w = new QELStringSettingLabel(QPointF(stringX(n, i), 0), QString(letter), picture,
                                                sharp, octave, number, this, services().notifications);
            w->setIString(i);
            // Tags are kTagBase + i, so tag 1003 is string 3; setSelectLabel and viewWithTag
            // depend on this.
            w->setTag(kTagBase + i);
            w->loadForIPad();
            m_widgets.append(w);
        }
    }
    // Called even with an empty list, so the view's row is cleared as well.
    m_stringRow.setWidgets(m_widgets);
}

// Ignores tags outside the current strings, such as 999 or 1000 + count. Then it maps the octave
// to a wheel row: for B the row is the octave itself, because octave 0 has a row; otherwise it is
// the octave minus one. For example, a non-B note at octave 4 gives row 3 and B at octave 4 gives
// row 4.
void QELTuningModeAddViewController2::setSelectLabel(int tag)
{
    const int index = tag - kTagBase;
    if (index < 0 || index >= m_stringCount)
        return;
    for (QELStringSettingLabel* w : std::as_const(m_widgets)) {
        if (w->tag() == tag)
            w->select();
        else
            w->deSelect();
    }
    if (m_currentSetting != index) {
        m_currentSetting = index;
        emit currentSettingChanged();
    }
    const int note = m_stringNote.at(index);
    const bool for0 = note == kNoteB;
    // Octave 0 on a note other than B has no row: the wheel shows the nearest, octave 1.
    const int octaveRows = for0 ? kOctaveCount : kOctaveCount - 1;
    const int octaveRow = std::clamp(for0 ? m_stringOCT.at(index) : m_stringOCT.at(index) - 1, 0,
                                     octaveRows - 1);
    setWheels(for0, note, octaveRow);
}

void QELTuningModeAddViewController2::selectLabel(const QVariantMap& userInfo)
{
    // A missing "tag" reads as 0, index -1000, which setSelectLabel ignores.
    setSelectLabel(userInfo.value(QStringLiteral("tag")).toInt());
}

// The reverse of setSelectLabel's mapping: row r is octave r when octave 0 is offered, otherwise
// octave r + 1.
void QELTuningModeAddViewController2::setCurrentSelection()
{
    const int i = m_currentSetting;
    m_stringNote[i] = m_noteRow;
    m_stringOCT[i] = m_loadFor0 ? m_octaveRow : m_octaveRow + 1;
    m_name[i] = titleForRow(m_noteRow, kNoteComponent) + titleForRow(m_octaveRow, kOctaveComponent);
}

int QELTuningModeAddViewController2::numberOfRowsInComponent(int component) const
{
    if (component == kNoteComponent)
        return kNoteCount;
    return m_loadFor0 ? kOctaveCount : kOctaveCount - 1;
}

// Out-of-range rows give an empty title; octave titles shift by one when octave 0 is not offered.
QString QELTuningModeAddViewController2::titleForRow(int row, int component) const
{
    if (row < 0 || row >= numberOfRowsInComponent(component))
        return QString();
    if (component == kNoteComponent)
        return noteName(row);
    return octaveTitle(m_loadFor0 ? row : row + 1);
}

// The order matters. The wheels are set first, then copied into the selected string. The widgets
// are rebuilt from that state, which creates new, unselected widgets, so the last step selects the
// string again. For example, turning the octave wheel to row 2 without octave 0 stores octave 3.
void QELTuningModeAddViewController2::didSelectRow(int row, int component)
{
    row = std::clamp(row, 0, numberOfRowsInComponent(component) - 1);
    if (component == kNoteComponent) {
        const bool for0 = row == kNoteB;
        // The octave wheel keeps its row, which now reads under the new titles; B6's row 6
        // does not exist without octave 0, so it becomes the last row, octave 6 again.
        const int octaveRows = for0 ? kOctaveCount : kOctaveCount - 1;
        setWheels(for0, row, std::min(m_octaveRow, octaveRows - 1));
    } else {
        setWheels(m_loadFor0, m_noteRow, row);
    }
    setCurrentSelection();
    changeTuningMode(generateData());
    setSelectLabel(kTagBase + m_currentSetting);
}

bool QELTuningModeAddViewController2::textFieldShouldReturn()
{
    // Always returns true; the view drops focus on nameEditingEnded.
    emit nameEditingEnded();
    return true;
}

// One signal for all three values, and none when nothing changed.
void QELTuningModeAddViewController2::setWheels(bool loadFor0, int noteRow, int octaveRow)
{
    if (m_loadFor0 == loadFor0 && m_noteRow == noteRow && m_octaveRow == octaveRow)
        return;
    m_loadFor0 = loadFor0;
    m_noteRow = noteRow;
    m_octaveRow = octaveRow;
    emit wheelsChanged();
}

void QELTuningModeAddViewController2::setSaveError(const QString& error)
{
    if (m_saveError == error)
        return;
    m_saveError = error;
    emit saveErrorChanged();
}

// With an index path and a store, the stored record is shown. Otherwise the defaults for the count
// are written into the slots, and slots past the defaults keep E4. In both cases the state, the
// widgets and the selection of the first string (tag kTagBase) follow from the record.
void QELTuningModeAddViewController2::fill()
{
    QVariantMap record;
    if (m_hasIndexPath && services().store) {
        const QVariantList section = storedCustomSections(*services().store).value(m_indexPath.section).toList();
        record = section.value(m_indexPath.row).toMap();
        m_currentRow = m_indexPath.row;
    } else {
        m_name.fill(QStringLiteral("E4"));
        m_stringOCT.fill(4);
        m_stringNote.fill(4);
        const QList<DefaultString> defaults = defaultStrings(m_stringCount);
        for (int i = 0; i < defaults.size(); ++i) {
            m_stringNote[i] = defaults[i].note;
            m_stringOCT[i] = defaults[i].octave;
            m_name[i] = titleForRow(defaults[i].note, kNoteComponent)
                + octaveTitle(defaults[i].octave);
        }
        m_currentRow = 0;
        record = generateData();
    }
    generateState(record);
    // The widgets show the record as stored; only a wheel turn rewrites a string.
    changeTuningMode(record);
    setSelectLabel(kTagBase);
}

void QELTuningModeAddViewController2::viewWillAppear()
{
    // Filled once, so returning from a later screen keeps unsaved edits; the page visit begins on
    // every appearance and ends in viewWillDisappear.
    if (!m_filled) {
        m_filled = true;
        fill();
    }
    beginPageVisit(QStringLiteral("TuningAddPage"));
    recordEvent(QStringLiteral("TuningAddPage_Enter"));
}

void QELTuningModeAddViewController2::viewWillDisappear()
{
    endPageVisit(QStringLiteral("TuningAddPage"));
}

void QELTuningModeAddViewController2::goBack()
{
    // Without a navigation controller nothing happens.
    if (TuningNavigationController* navigation = navigationController())
        navigation->popController();
}
