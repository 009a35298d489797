// SPDX-License-Identifier: GPL-3.0-or-later
// The Customize tab against the store files: adding, editing, deleting and saving custom
// tunings (the file checked on disk after each step), saves that cannot write, the selection
// the list shows afterwards, the chooser, and the list's models.
#include "QELCustomViewController.h"
#include "QELTuningModeAddViewController2.h"
#include "QELTuningModeStringViewController.h"
#include "custom_fixture.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

QVariantMap six(const QString& name) { return tuningRecord(name, "EADGBE000000", "223334", "456778", "E2 A2 D3 G3 B3 E4 "); }

// Lists only regular files in the directory whose names match "*.plist.damaged-*", so
// saveThatCannotWrite can count how many damaged stores were set aside.
QStringList backups(const QString& dir)
{
    return QDir(dir).entryList({QStringLiteral("*.plist.damaged-*")}, QDir::Files);
}

} // namespace

// Each slot builds its own CustomHome and CustomStack, so no store file, usage log or posted
// change carries over from one test to the next.
class TestCustomStore : public QObject {
    Q_OBJECT

private slots:
    void addFromTheChooser();
    void editTheThirdTuning();
    void deleteWithinEditing_data();
    void deleteWithinEditing();
    void saveThatCannotWrite_data();
    void saveThatCannotWrite();
    void returningToTheEditorKeepsEdits();
    void buttonsAndDone();
    void recordThatCannotBeUsed();
    void modelsPassTheTester();
};

// The list's buttons change meaning with editing: the first doAdd enters editing, and the second,
// made while editing, pushes the string-count chooser instead of adding a row.
void TestCustomStore::addFromTheChooser()
{
    CustomHome home;
    CustomStack stack(home.services());
    QELCustomViewController* list = stack.list();
    // Both appearance calls run so that the usage log begins with the CustomPage entries the
    // expected list below requires.
    stack.viewWillAppear();
    stack.viewDidAppear();
    QCOMPARE(list->model()->count(), 0);

    list->doAdd();                       // Edit
    QVERIFY(list->editing());
    QCOMPARE(list->leftButtonTitle(), QStringLiteral("Save"));
    QCOMPARE(list->rightButtonTitle(), QStringLiteral("Add"));
    list->doAdd();                       // Add: the chooser
    auto* chooser = qobject_cast<QELTuningModeStringViewController*>(stack.topController());
    QVERIFY(chooser);
    QCOMPARE(chooser->title(), QStringLiteral("Set Strings"));
    QCOMPARE(chooser->numberOfRowsInSection(), 5);

    // Row 3 of the chooser is the seven-string entry; the usage entry checked at the end confirms
    // the label that was picked.
    QELTuningModeAddViewController2* editor = chooser->didSelectRowAtIndexPath(3);  // "7 Strings"
    QVERIFY(editor);
    QCOMPARE(stack.topController(), editor);
    QCOMPARE(editor->backTitle(), QStringLiteral("Back"));
    QCOMPARE(editor->stringCount(), 7);
    editor->setTxtName(QStringLiteral("Seven drop A"));
    editor->didSelectRow(9, 0);          // B1 to A: the octave row 1 now reads 2, so A2
    QVERIFY(home.fileTunings().isEmpty());   // nothing is written before Save

    // Confirming is the only step that writes: the file was still empty just above, and now holds
    // exactly one tuning.
    editor->doConfirm();
    QCOMPARE(home.fileNames(), QStringList{"Seven drop A"});
    const QVariantMap saved = home.fileTunings().first().toMap();
    QCOMPARE(saved.value("note").toString(), QStringLiteral("AEADGBE0000000"));
    QCOMPARE(saved.value("oct").toString(), QStringLiteral("2223334"));
    // Depth 1 means both the editor and the chooser under it were popped, not just the editor.
    QCOMPARE(stack.depth(), 1);           // back at the list, past the chooser
    QVERIFY(list->editing());
    QCOMPARE(list->selectedIndex(), 0);
    // Exactly one store change is posted for the save, and its removedRows list is empty because
    // adding shifts no existing row.
    QCOMPARE(home.storeChanges.size(), 1);
    QCOMPARE(home.storeChanges.first().value("removedRows").toList(), QVariantList{});

    // A second one lands at the end and is the one shown selected.
    list->doAdd();
    auto* chooser2 = qobject_cast<QELTuningModeStringViewController*>(stack.topController());
    // Row 0 of the chooser is confirmed without setting a name, so the stored name is the editor's
    // default "New Tuning".
    chooser2->didSelectRowAtIndexPath(0)->doConfirm();
    QCOMPARE(home.fileNames(), (QStringList{"Seven drop A", "New Tuning"}));
    // The new tuning is appended after the first, so index 1 is the one shown selected.
    QCOMPARE(list->selectedIndex(), 1);

    const QStringList expected{"begin:CustomPage", "event:CustomPage_Enter", "end:CustomPage",
                               "begin:TuningStringPage", "event:TuningStringPage_Enter",
                               "event:TuningStringPage_String", "end:TuningStringPage",
                               "begin:TuningAddPage", "event:TuningAddPage_Enter", "end:TuningAddPage",
                               "begin:CustomPage", "event:CustomPage_Enter"};
    // Only the leading entries are compared, so any later usage entries do not fail the test.
    QCOMPARE(home.usage.names().mid(0, expected.size()), expected);
    // Entry 5 is "event:TuningStringPage_String" in the expected list; its label and params carry
    // the chosen row's title.
    const RecordingUsage::Entry& pick = home.usage.entries.at(5);
    QCOMPARE(pick.label, QStringLiteral("7 Strings"));
    QCOMPARE(pick.params, (QVariantMap{{QStringLiteral("string"), QStringLiteral("7 Strings")}}));
}

void TestCustomStore::editTheThirdTuning()
{
    CustomHome home;
    // Four records that differ only in name, so any change to a neighbour would show up in a
    // whole-record comparison.
    home.writeTunings({six("One"), six("Two"), six("Three"), six("Four")});
    CustomStack stack(home.services());
    QELCustomViewController* list = stack.list();
    stack.viewWillAppear();
    stack.viewDidAppear();

    // Outside editing the accessory button opens nothing and returns null.
    QVERIFY(!list->accessoryButtonTappedForRowWithIndexPath(0, 2));  // only while editing
    list->doAdd();
    // Row 2 is "Three"; an editor opened on an existing row logs the Edit_Enter event and offers
    // Cancel rather than Back.
    QELTuningModeAddViewController2* editor = list->accessoryButtonTappedForRowWithIndexPath(0, 2);
    QVERIFY(editor);
    QCOMPARE(home.usage.names().filter("Edit_Enter"), QStringList{"event:TuningAddPage_Edit_Enter"});
    QCOMPARE(editor->backTitle(), QStringLiteral("Cancel"));
    QCOMPARE(editor->txtName(), QStringLiteral("Three"));
    editor->setSelectLabel(1000);
    editor->didSelectRow(2, 0);           // E2 -> D2
    editor->setTxtName(QStringLiteral("Three in drop D"));
    editor->doConfirm();

    // The edited tuning replaces row 2 in place, and the other three keep their positions.
    QCOMPARE(home.fileNames(), (QStringList{"One", "Two", "Three in drop D", "Four"}));
    QCOMPARE(home.fileTunings().at(2).toMap().value("note").toString(), QStringLiteral("DADGBE000000"));
    // The untouched neighbour is compared as the whole record, not just by name.
    QCOMPARE(home.fileTunings().at(1), QVariant(six("Two")));
    QCOMPARE(stack.depth(), 1);
    QCOMPARE(list->selectedIndex(), 2);
    QCOMPARE(editor->currentCustomCount(), 2);

    // Leaving editing keeps the saved row; Done then tunes to it.
    list->leftButtonTapped();              // Save
    // Saving leaves editing but keeps the edited row selected, so Done posts row 2.
    QVERIFY(!list->editing());
    QCOMPARE(list->selectedIndex(), 2);
    list->rightButtonTapped();             // Done
    QCOMPARE(home.sheet.dismissed, 1);
    QCOMPARE(home.modeChanges.size(), 1);
    // Tab 1 is the Customize tab, the same tab the store change carries in deleteWithinEditing.
    QCOMPARE(home.modeChanges.first().value("tab").toInt(), 1);
    QCOMPARE(home.modeChanges.first().value("index").toMap().value("row").toInt(), 2);
}

void TestCustomStore::deleteWithinEditing_data()
{
    // Worked cases: tuned to row 3 and row 1 deleted gives row 2; tuned to row 1 and row 3 deleted
    // leaves row 1; deleting the tuned row itself falls back to 0.
    QTest::addColumn<int>("tunerRow");      // the tuner is tuned to this custom row
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("tunerRowAfter");

    QTest::addRow("before the tuner's row") << 3 << 1 << 2;
    QTest::addRow("after the tuner's row") << 1 << 3 << 1;
    QTest::addRow("the tuner's own row") << 2 << 2 << 0;
}

void TestCustomStore::deleteWithinEditing()
{
    QFETCH(int, tunerRow);
    QFETCH(int, deleted);
    QFETCH(int, tunerRowAfter);

    CustomHome home;
    home.writeTunings({six("A"), six("B"), six("C"), six("D")});
    // The tuner's tab and path are set before the stack is built, so the list reads them when it
    // appears and shows that row selected.
    home.tuner.tab = TuningTab::Customize;
    home.tuner.path = {0, tunerRow};
    CustomStack stack(home.services());
    stack.setDelegate(&home.tuner);
    QELCustomViewController* list = stack.list();
    stack.viewWillAppear();
    stack.viewDidAppear();
    QCOMPARE(list->selectedIndex(), tunerRow);

    // Outside editing nothing can be deleted.
    QVERIFY(!list->commitEditingStyleForRowAtIndexPath(0, deleted));
    QCOMPARE(home.fileTunings().size(), 4);

    list->doAdd();
    // requestDelete records the row awaiting confirmation; committing the delete clears that index
    // back to -1.
    list->requestDelete(deleted);
    QCOMPARE(list->deleteConfirmIndex(), deleted);
    QVERIFY(list->commitEditingStyleForRowAtIndexPath(0, deleted));
    QCOMPARE(list->deleteConfirmIndex(), -1);

    QStringList names{"A", "B", "C", "D"};
    names.removeAt(deleted);
    QCOMPARE(home.fileNames(), names);       // on disk at once
    QVERIFY(list->editing());
    QCOMPARE(list->model()->count(), 3);
    QCOMPARE(home.storeChanges.size(), 1);
    // The posted change names tab 1, section 0 and only the deleted row, so listeners can shift
    // their own row numbers.
    QCOMPARE(home.storeChanges.first(), (QVariantMap{{"tab", 1}, {"section", 0}, {"removedRows", QVariantList{deleted}}}));
    // The tuner's current selection is moved to the adjusted row even when its own row was
    // deleted.
    QCOMPARE(list->currentSelection().row, tunerRowAfter);
    // The selected tuning stays selected where it moved to, unless it was the one deleted.
    QCOMPARE(list->selectedIndex(), tunerRow == deleted ? -1 : tunerRowAfter);
}

void TestCustomStore::saveThatCannotWrite_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("saves");
    QTest::addColumn<int>("damagedKept");

    // A missing file is written afresh, a damaged one is saved over with one backup set aside, and
    // a store whose saves fail writes nothing.
    QTest::addRow("missing file is re-created") << "missing" << true << 0;
    QTest::addRow("damaged file is kept aside") << "damaged" << true << 1;
    QTest::addRow("unwritable store") << "unwritable" << false << 0;
}

void TestCustomStore::saveThatCannotWrite()
{
    QFETCH(QString, damage);
    QFETCH(bool, saves);
    QFETCH(int, damagedKept);

    CustomHome home;
    home.writeTunings({six("Mine")});
    CustomStack stack(home.services());
    stack.viewWillAppear();
    // Two doAdd calls: the first enters editing, the second pushes the chooser, whose row 2 then
    // opens the editor.
    stack.list()->doAdd();
    stack.list()->doAdd();
    auto* editor = qobject_cast<QELTuningModeStringViewController*>(stack.topController())->didSelectRowAtIndexPath(2);
    editor->setTxtName(QStringLiteral("Keep me"));

    // The damage is done after the list has loaded and just before confirming, so only the save
    // meets it.
    if (damage == QLatin1String("missing")) {
        QVERIFY(QFile::remove(home.cusPath()));
    } else if (damage == QLatin1String("damaged")) {
        QFile f(home.cusPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Writes an XML plist cut off inside a key, which cannot be read as a store.
        f.write("<?xml version=\"1.0\"?><plist><dict><key>modes");
    } else {
        // failSaves makes the store's own saves fail without touching the file on disk.
        home.store->failSaves = true;
    }
    editor->doConfirm();

    const QString docs = QFileInfo(home.cusPath()).absolutePath();
    QCOMPARE(backups(docs).size(), damagedKept);
    // When the save succeeds, only "Keep me" is on disk: "Mine" is gone, with the removed or
    // damaged file, in both successful cases.
    if (saves) {
        QCOMPARE(home.fileNames(), QStringList{"Keep me"});
        QCOMPARE(editor->saveError(), QString());
        QCOMPARE(stack.depth(), 1);
        return;
    }
    // Nothing written, the editor still open with what the user entered, and a reason shown.
    QCOMPARE(home.fileNames(), QStringList{"Mine"});
    // On failure the editor stays on top with the typed name kept, so the user can try again.
    QCOMPARE(stack.topController(), editor);
    QVERIFY(!editor->saveError().isEmpty());
    QCOMPARE(editor->txtName(), QStringLiteral("Keep me"));
    // No store change is posted for a save that did not happen.
    QVERIFY(home.storeChanges.isEmpty());
    // Once saves work again, the same editor's confirm appends after "Mine" and clears the error
    // it showed.
    home.store->failSaves = false;
    editor->doConfirm();
    QCOMPARE(home.fileNames(), (QStringList{"Mine", "Keep me"}));
    QCOMPARE(editor->saveError(), QString());
}

void TestCustomStore::returningToTheEditorKeepsEdits()
{
    CustomHome home;
    home.writeTunings({six("Mine")});
    CustomStack stack(home.services());
    stack.viewWillAppear();
    stack.list()->doAdd();
    QELTuningModeAddViewController2* editor = stack.list()->accessoryButtonTappedForRowWithIndexPath(0, 0);
    editor->setTxtName(QStringLiteral("Changed"));
    editor->didSelectRow(0, 0);
    // A snapshot of the editor's unsaved data, to check that it survives the tab being hidden and
    // shown again.
    const QVariantMap edited = editor->generateData();

    // The sheet closes and opens again (or another tab is shown and this one again).
    stack.viewWillDisappear();
    // Disappearing and reappearing must not reload or reset an editor that is still pushed.
    stack.viewWillAppear();
    stack.viewDidAppear();
    QCOMPARE(editor->generateData(), edited);

    // Back discards: the file keeps the stored tuning.
    editor->goBack();
    // goBack pops the editor without saving, so the file still holds the original record
    // unchanged.
    QCOMPARE(stack.depth(), 1);
    QCOMPARE(home.fileTunings(), QVariantList{six("Mine")});
}

void TestCustomStore::buttonsAndDone()
{
    CustomHome home;
    home.writeTunings({six("A"), six("B")});
    CustomStack stack(home.services());
    QELCustomViewController* list = stack.list();
    stack.viewWillAppear();
    stack.viewDidAppear();
    QCOMPARE(list->title(), QStringLiteral("Customize Tunings"));
    QCOMPARE(list->sectionTitle(), QStringLiteral("Custom Tunings"));
    QCOMPARE(list->leftButtonTitle(), QStringLiteral("Edit"));
    QCOMPARE(list->rightButtonTitle(), QStringLiteral("Done"));
    // Rows can be edited only in editing mode; leftButtonTapped toggles that mode.
    QVERIFY(!list->canEditRowAtIndexPath(0, 0));
    // Row 1 is selected before editing, and that selection must survive two rounds of editing so
    // Done posts row 1.
    list->didSelectRowAtIndexPath(0, 1);
    list->leftButtonTapped();
    QVERIFY(list->canEditRowAtIndexPath(0, 0));
    // Done through the base while editing is Save as well: editing ends, nothing is posted.
    static_cast<TuningListController*>(list)->doSelect();
    QVERIFY(!list->editing());
    QCOMPARE(home.modeChanges.size(), 0);
    QCOMPARE(home.sheet.dismissed, 0);
    list->leftButtonTapped();
    list->rightButtonTapped();             // Add, not Done, while editing
    QCOMPARE(home.modeChanges.size(), 0);
    // Depth 2 shows the chooser was pushed; it is popped by hand before editing ends.
    QCOMPARE(stack.depth(), 2);
    stack.popController();
    list->leftButtonTapped();              // Save leaves editing
    list->rightButtonTapped();             // Done
    QCOMPARE(home.modeChanges.size(), 1);
    // Done posts the row chosen before editing began, showing that neither editing round cleared
    // it.
    QCOMPARE(home.modeChanges.first().value("index").toMap().value("row").toInt(), 1);
}

void TestCustomStore::recordThatCannotBeUsed()
{
    CustomHome home;
    // The padded name checks that names are trimmed when listed.
    QVariantMap broken = six("  Broken  ");
    broken["oct"] = QStringLiteral("22");  // fewer octaves than strings
    home.writeTunings({six("A"), broken});
    CustomStack stack(home.services());
    QELCustomViewController* list = stack.list();
    stack.viewWillAppear();
    stack.viewDidAppear();

    // Listed (rows keep their numbers) under its trimmed name, with why in place of the notes.
    const QList<TuningRow>& rows = list->model()->rows();
    // A record that cannot be used is still listed, so the rows after it keep the same numbers as
    // in the file.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].name, QStringLiteral("A"));
    // The stored description ends in a space; the listed one is trimmed.
    QCOMPARE(rows[0].desc, QStringLiteral("E2 A2 D3 G3 B3 E4"));
    QVERIFY(rows[0].usable);
    QCOMPARE(rows[1].name, QStringLiteral("Broken"));
    QVERIFY(!rows[1].usable);
    QVERIFY(rows[1].desc.startsWith(QStringLiteral("Not usable: ")));
    // Something more than the prefix must follow, a reason for the record being unusable.
    QVERIFY(rows[1].desc.size() > QStringLiteral("Not usable: ").size());

    // It cannot be confirmed; the usable one can.
    list->didSelectRowAtIndexPath(0, 1);
    // canConfirm is false for the unusable row, and doSelect then neither posts a change nor
    // dismisses the sheet.
    QVERIFY(!list->canConfirm());
    list->doSelect();
    QCOMPARE(home.modeChanges.size(), 0);
    QCOMPARE(home.sheet.dismissed, 0);
    list->didSelectRowAtIndexPath(0, 0);
    list->doSelect();
    QCOMPARE(home.modeChanges.size(), 1);
}

void TestCustomStore::modelsPassTheTester()
{
    CustomHome home;
    home.writeTunings({six("A"), six("B"), six("C")});
    CustomStack stack(home.services());
    QELCustomViewController* list = stack.list();
    // The tester is attached before the list appears, so it checks every change signal the model
    // sends while loading and deleting.
    QAbstractItemModelTester listTester(list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    stack.viewWillAppear();
    list->doAdd();
    // Committed straight after entering editing, with no requestDelete first, and the row is still
    // removed.
    QVERIFY(list->commitEditingStyleForRowAtIndexPath(0, 0));
    QCOMPARE(list->model()->count(), 2);

    // A chooser built on its own, outside the stack, with its model checked the same way.
    QELTuningModeStringViewController chooser(home.services());
    QAbstractItemModelTester chooserTester(chooser.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    chooser.viewWillAppear();
    QCOMPARE(chooser.model()->rowCount(), 5);
    const QModelIndex first = chooser.model()->index(0, 0);
    QCOMPARE(first.data(int(StringCountModel::Role::Title)).toString(), QStringLiteral("4 Strings"));
    QVERIFY(!first.data(int(StringCountModel::Role::Detail)).toString().isEmpty());
    // leadingCount reads the leading number, skipping leading spaces, so " 12-string" gives 12;
    // with no leading digits the result is 0.
    QCOMPARE(QELTuningModeStringViewController::leadingCount(QStringLiteral("6 Strings")), 6);
    QCOMPARE(QELTuningModeStringViewController::leadingCount(QStringLiteral(" 12-string")), 12);
    QCOMPARE(QELTuningModeStringViewController::leadingCount(QStringLiteral("Strings")), 0);
}

QTEST_GUILESS_MAIN(TestCustomStore)
#include "tst_custom_store.moc"
