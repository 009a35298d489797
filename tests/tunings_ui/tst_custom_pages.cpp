// SPDX-License-Identifier: GPL-3.0-or-later
// The Customize tab's pages in the real QML, offscreen: a tap on a string selects it without
// sound, the wheels turn with the arrow keys, the mouse wheel and a drag, Return ends the name,
// and a row is deleted only through its confirmation step.
#include "ImageProvider.h"
#include "QELCustomViewController.h"
#include "QELStringSettingLabel.h"
#include "QELTuningModeAddViewController2.h"
#include "TuningRecord.h"
#include "custom_fixture.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Tavrin_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Tavrin_TuningsPlugin)

namespace {

std::unique_ptr<QQuickView> showPage(const QUrl& page, QObject* controller)
{
    auto view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/"));  // where static QML modules live
    ImageProvider::installInto(*view->engine());
    view->setInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(controller)}});
    view->setSource(page);
    if (view->status() != QQuickView::Ready) {
        qWarning() << view->errors();
        return nullptr;
    }
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view;
}

// Items by object name through the visual tree (delegates are not QObject children).
void collect(QQuickItem* from, const QString& name, QList<QQuickItem*>* out)
{
    for (QQuickItem* child : from->childItems()) {
        if (child->objectName() == name)
            out->append(child);
        collect(child, name, out);
    }
}

QList<QQuickItem*> items(QQuickItem* from, const QString& name)
{
    QList<QQuickItem*> out;
    collect(from, name, &out);
    return out;
}

QQuickItem* item(QQuickView& view, const QString& name)
{
    return items(view.rootObject(), name).value(0);
}

QPoint centreOf(QQuickItem* item, QPointF offset = {})
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2) + offset).toPoint();
}

// The visible item of that name drawn for row `index` of the list (delegates are found by
// their position on screen).
QQuickItem* inRow(QQuickView& view, const QString& name, int index)
{
    QList<QQuickItem*> found;
    for (QQuickItem* i : items(view.rootObject(), name)) {
        if (i->isVisible())
            found.append(i);
    }
    std::sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    return found.value(index);
}

} // namespace

class TestCustomPages : public QObject {
    Q_OBJECT

private slots:
    // A page whose parts cannot be created only warns; here that fails the test.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    void editorPage();
    void listPageDeletesOnlyAfterConfirmation();
};

void TestCustomPages::editorPage()
{
    CustomHome home;
    QELTuningModeAddViewController2 editor(home.services());
    editor.viewWillAppear();
    auto view = showPage(QELTuningModeAddViewController2::pageUrl(), &editor);
    QVERIFY(view);

    // The third string (D3) by a tap on its widget.
    QELStringSettingLabel* d3 = editor.viewWithTag(1002);
    QQuickItem* displayer = item(*view, QStringLiteral("viewModeDisplayer"));
    QVERIFY(displayer);
    QTest::mouseClick(view.get(), Qt::LeftButton, {},
                      displayer->mapToScene(d3->frame().center()).toPoint());
    QTRY_COMPARE(editor.currentSetting(), 2);
    QCOMPARE(editor.noteRow(), 2);
    QQuickItem* overlay = nullptr;
    for (QQuickItem* o : items(displayer, QStringLiteral("stringOverlay"))) {
        if (o->parentItem()->x() == d3->frame().x())
            overlay = o;
    }
    QVERIFY(overlay);
    QTRY_COMPARE(overlay->opacity(), 1.0);

    // The octave wheel by the keyboard: D3 -> D4.
    QQuickItem* octaveWheel = item(*view, QStringLiteral("octaveWheel"));
    octaveWheel->forceActiveFocus();
    QTest::keyClick(view.get(), Qt::Key_Down);
    QTRY_COMPARE(editor.name(2), QStringLiteral("D4"));

    // The note wheel by the mouse wheel: one notch down, D -> D#.
    QQuickItem* noteWheel = item(*view, QStringLiteral("noteWheel"));
    const QPoint at = centreOf(noteWheel);
    QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.get(), &wheel);
    QTRY_COMPARE(editor.name(2), QStringLiteral("D#4"));

    // A drag up by two rows of the note wheel: D# -> F.
    const int rowHeight = int(noteWheel->height() / 5);
    QTest::mousePress(view.get(), Qt::LeftButton, {}, at);
    for (int step = 1; step <= 12; ++step)
        QTest::mouseMove(view.get(), at - QPoint(0, step * 2 * rowHeight / 12), 16);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, at - QPoint(0, 2 * rowHeight), 50);
    QTRY_COMPARE(editor.name(2), QStringLiteral("F4"));
    QCOMPARE(editor.viewWithTag(1002)->noteText(), QStringLiteral("F"));

    // The name: typed, then Return gives up the focus.
    QQuickItem* name = item(*view, QStringLiteral("txtName"));
    QCOMPARE(name->property("maximumLength").toInt(), TuningRecord::kMaxTextLength);
    name->forceActiveFocus();
    for (char c : {'M', 'i', 'n', 'e'})
        QTest::keyClick(view.get(), c);
    QCOMPARE(editor.txtName(), QStringLiteral("Mine"));
    QTest::keyClick(view.get(), Qt::Key_Return);
    QTRY_VERIFY(!name->hasActiveFocus());
    QCOMPARE(editor.generateData().value("name").toString(), QStringLiteral("Mine"));
}

void TestCustomPages::listPageDeletesOnlyAfterConfirmation()
{
    CustomHome home;
    home.writeTunings({tuningRecord("A", "EADGBE000000", "223334", "456778"),
                       tuningRecord("B", "EADGBE000000", "223334", "456778")});
    CustomStack stack(home.services());
    QELCustomViewController* list = stack.list();
    stack.viewWillAppear();
    auto view = showPage(QELCustomViewController::pageUrl(), list);
    QVERIFY(view);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, centreOf(item(*view, QStringLiteral("leftButton"))));
    QVERIFY(list->editing());

    QQuickItem* control = inRow(*view, QStringLiteral("deleteControl"), 1);
    QVERIFY(control);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, centreOf(control));
    QCOMPARE(list->deleteConfirmIndex(), 1);
    QCOMPARE(home.fileNames(), (QStringList{"A", "B"}));   // not yet

    QQuickItem* confirm = inRow(*view, QStringLiteral("deleteButton"), 0);
    QVERIFY(confirm);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, centreOf(confirm));
    QCOMPARE(home.fileNames(), QStringList{"A"});
    QTRY_COMPARE(inRow(*view, QStringLiteral("deleteControl"), 1), nullptr);
}

QTEST_MAIN(TestCustomPages)
#include "tst_custom_pages.moc"
