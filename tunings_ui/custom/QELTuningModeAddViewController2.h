// SPDX-License-Identifier: GPL-3.0-or-later
// The note editor: one selectable string widget per string over a note wheel and an octave
// wheel, and a name field; sets the note of each string of a new or an existing custom tuning
// and saves it into the custom store. NoteEditorPage.qml lays it out.
#pragma once

#include "SettingStringsModel.h"
#include "TuningScreenController.h"
#include "TuningRecord.h"
#include "TuningSelection.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <array>

class QELStringSettingLabel;

class QELTuningModeAddViewController2 : public TuningScreenController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("pushed by the custom list or the string-count chooser")

    Q_PROPERTY(int stringCount READ stringCount NOTIFY stringCountChanged FINAL)
    // The name field's text (txtName), at most maxNameLength characters: a longer name would
    // be saved but the tuning could not be used.
    Q_PROPERTY(QString txtName READ txtName WRITE setTxtName NOTIFY txtNameChanged FINAL)
    Q_PROPERTY(int maxNameLength READ maxNameLength CONSTANT FINAL)
    Q_PROPERTY(int currentSetting READ currentSetting NOTIFY currentSettingChanged FINAL)
    // The note wheel stands on "B": the octave wheel offers octave 0 as well.
    Q_PROPERTY(bool loadFor0 READ loadFor0 NOTIFY wheelsChanged FINAL)
    Q_PROPERTY(QStringList noteTitles READ noteTitles CONSTANT FINAL)
    Q_PROPERTY(QStringList octaveTitles READ octaveTitles NOTIFY wheelsChanged FINAL)
    // The rows the two wheels stand on.
    Q_PROPERTY(int noteRow READ noteRow NOTIFY wheelsChanged FINAL)
    Q_PROPERTY(int octaveRow READ octaveRow NOTIFY wheelsChanged FINAL)
    // The string widgets (QELStringSettingLabel), lowest string first.
    Q_PROPERTY(SettingStringsModel* stringRow READ stringRow CONSTANT FINAL)
    Q_PROPERTY(QString modeTextureImage READ modeTextureImage NOTIFY modeTextureImageChanged FINAL)
    // Why the last save failed; empty after a successful one.
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged FINAL)
    // The back button: "Cancel" from the list, "Back" from the string-count chooser.
    Q_PROPERTY(QString backTitle READ backTitle NOTIFY backTitleChanged FINAL)

public:
    static QUrl pageUrl();

    static constexpr int kMaxStrings = 8;
    static constexpr int kMinStrings = 4;
    static constexpr int kMaxNameLength = TuningRecord::kMaxTextLength;
    static constexpr int kTagBase = 1000;
    static constexpr int kNoteComponent = 0;
    static constexpr int kOctaveComponent = 1;
    static constexpr int kNoteB = 11;

    explicit QELTuningModeAddViewController2(const TuningScreenServices& services,
                                             QObject* parent = nullptr);
    ~QELTuningModeAddViewController2() override;

    // Set before the editor first appears. A count outside 4..8 is refused (false, nothing
    // changes): there is no string layout for it.
    bool setStringCount(int count);
    // The custom tuning to edit; false when it cannot be edited (no such row, or a string
    // count outside 4..8), and the editor then stays as it was.
    bool setIndexPath(TuningIndexPath indexPath);
    bool hasIndexPath() const { return m_hasIndexPath; }
    TuningIndexPath indexPath() const { return m_indexPath; }
    static bool isEditableCount(int count) { return count >= kMinStrings && count <= kMaxStrings; }

    int stringCount() const { return m_stringCount; }
    QString txtName() const { return m_txtName; }
    // Keeps the first kMaxNameLength characters of a longer text.
    void setTxtName(const QString& text);
    static int maxNameLength() { return kMaxNameLength; }
    int currentSetting() const { return m_currentSetting; }
    bool loadFor0() const { return m_loadFor0; }
    QStringList noteTitles() const;
    QStringList octaveTitles() const;
    int noteRow() const { return m_noteRow; }
    int octaveRow() const { return m_octaveRow; }
    SettingStringsModel* stringRow() { return &m_stringRow; }
    const QList<QELStringSettingLabel*>& stringWidgets() const { return m_widgets; }
    QString modeTextureImage() const { return m_modeTextureImage; }
    QString saveError() const { return m_saveError; }
    QString backTitle() const { return m_backTitle; }
    void setBackTitle(const QString& title);
    int currentCustomCount() const { return m_currentCustomCount; }
    int currentRow() const { return m_currentRow; }

    // The string state, by string index.
    QString name(int i) const { return m_name.at(i); }
    int stringOCT(int i) const { return m_stringOCT.at(i); }
    int stringNote(int i) const { return m_stringNote.at(i); }
    QELStringSettingLabel* viewWithTag(int tag) const;

    // The record of the editor's state: "name" (or "New Tuning"), "stringbg" "1", "oct",
    // "desc", "note" and "strings".
    QVariantMap generateData() const;
    // Loads name, notes and octaves from a record; notes and octaves it cannot hold are read
    // as the nearest ones the wheels offer.
    void generateState(const QVariantMap& record);
    // Rebuilds the string widgets (tags 1000 + i) and the texture from a record.
    void changeTuningMode(const QVariantMap& record);
    // Selects the string of that tag and turns the wheels to its note and octave.
    Q_INVOKABLE void setSelectLabel(int tag);
    // The "selectLabel" handler.
    void selectLabel(const QVariantMap& userInfo);
    // Copies the wheels into the selected string.
    void setCurrentSelection();
    static int getStringImgWithNote(int note, int oct);

    // The wheels.
    static int numberOfComponentsInPickerView() { return 2; }
    int numberOfRowsInComponent(int component) const;
    QString titleForRow(int row, int component) const;
    // A wheel was turned to `row`.
    Q_INVOKABLE void didSelectRow(int row, int component);

    // Ends editing of the name field.
    Q_INVOKABLE bool textFieldShouldReturn();

    // Writes the record into the custom store; false (and saveError says why) when the store
    // could not be written, and nothing was changed.
    bool saveData();
    // The Save button: saves, then returns to the custom list with the saved row selected.
    // When the save fails the editor stays open with everything the user entered.
    Q_INVOKABLE void doConfirm();

    // The back button: back to the screen below, dropping whatever was not saved.
    Q_INVOKABLE void goBack();

    // Fills the editor the first time only, so coming back to it keeps unsaved changes.
    void viewWillAppear() override;
    void viewWillDisappear() override;

signals:
    void stringCountChanged();
    void txtNameChanged();
    void currentSettingChanged();
    void wheelsChanged();
    void modeTextureImageChanged();
    void saveErrorChanged();
    void backTitleChanged();
    // The name field is to give up the keyboard focus.
    void nameEditingEnded();

private:
    void fill();
    void setWheels(bool loadFor0, int noteRow, int octaveRow);
    void setSaveError(const QString& error);
    QVariantMap customStoreForSaving(QString* why);

    int m_stringCount = 6;
    bool m_hasIndexPath = false;
    TuningIndexPath m_indexPath;
    bool m_filled = false;

    std::array<QString, kMaxStrings> m_name;
    std::array<int, kMaxStrings> m_stringOCT{};
    std::array<int, kMaxStrings> m_stringNote{};
    int m_currentSetting = 0;
    int m_currentCustomCount = 0;
    bool m_loadFor0 = false;
    int m_currentRow = 0;
    int m_noteRow = 0;
    int m_octaveRow = 0;
    QString m_txtName;
    QList<QELStringSettingLabel*> m_widgets;
    SettingStringsModel m_stringRow;
    QString m_modeTextureImage;
    QString m_saveError;
    QString m_backTitle = QStringLiteral("Cancel");
};
