/*
 * Qt Test cases for hxXYZWidget, the composite editor that shows X, Y and Z values through three
 * hxDoubleWidget children. Each case builds its own widget, finds the editors through their axis
 * captions, then drives them either through the widget's setters or through key clicks on the
 * inner spin boxes. QSignalSpy records valueChanged, xyzEditingBegin and xyzEditingFinished, so
 * the cases check both the values held and how many signals fire. The layout cases show the widget
 * and wait for it to appear, so that geometry and visibility are real.
 */
#include "hxXYZWidget.h"

#include <QBoxLayout>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>
#include <qwt_wheel.h>

namespace {

// The three editors of a widget, found through their captions.
QList<hxDoubleWidget *> editors(hxXYZWidget &widget)
{
    // Pre-sized to three so result[index] can be assigned; a slot stays nullptr if no child
    // carries that caption.
    QList<hxDoubleWidget *> result{nullptr, nullptr, nullptr};
    for (hxDoubleWidget *editor : widget.findChildren<hxDoubleWidget *>()) {
        // indexOf turns "X :", "Y :" and "Z :" into 0, 1 and 2 and gives -1 for any other caption,
        // so this only works before labels are changed.
        const int index = QStringList{"X :", "Y :", "Z :"}.indexOf(editor->label());
        if (index >= 0)
            result[index] = editor;
    }
    return result;
}

QDoubleSpinBox *spinBoxOf(hxDoubleWidget *editor)
{
    return editor->findChild<QDoubleSpinBox *>();
}

QList<QVariant> triple(double x, double y, double z)
{
    return {x, y, z};
}

} // namespace

// Each private slot runs as one test; the slot ending in _data supplies rows for the slot of the
// same name.
class hxXYZWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void editorsAreLabelledAndColouredPerAxis();
    void titledWidgetFramesTheEditorsInAGroupBox();
    void groupBoxComesAndGoes();
    void setValuesEmitsOnceWithTheHeldValues_data();
    void setValuesEmitsOnceWithTheHeldValues();
    void adjustValuesMovesAllThree();
    void singleValueSettersReportTheTriple();
    void editsOfEachAxisArePassedOn();
    void jogControlReturnsToZeroWithoutANewEdit();
    void settingsReachAllThreeEditors();
    void axisSettingsReachOnlyTheirEditor();
};

void hxXYZWidgetTest::editorsAreLabelledAndColouredPerAxis()
{
    hxXYZWidget widget(nullptr, HX_SPINBOX_ONLY, 0.0, 999.0, false);
    // Taken right after construction, while the default captions still match.
    const QList<hxDoubleWidget *> xyz = editors(widget);
    QVERIFY(!xyz.contains(nullptr));

    QCOMPARE(widget.xLabel(), QStringLiteral("X :"));
    QCOMPARE(widget.property("yLabel").toString(), QStringLiteral("Y :"));
    QCOMPARE(widget.zLabel(), QStringLiteral("Z :"));
    const QList<QColor> colours{QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200)};
    for (int axis = 0; axis < 3; ++axis) {
        const QLabel *label = xyz[axis]->findChild<QLabel *>();
        QCOMPARE(label->palette().color(QPalette::Active, QPalette::WindowText), colours[axis]);
        QCOMPARE(spinBoxOf(xyz[axis])->maximum(), 999.0);
        QVERIFY(xyz[axis]->findChild<QwtWheel *>()->isHidden());
    }

    // Side by side, in the order X, Y, Z.
    widget.show();
    // Layout geometry is only settled once the window is exposed, so the position checks below
    // need this wait.
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QCOMPARE(xyz[0]->y(), xyz[1]->y());
    QCOMPARE(xyz[1]->y(), xyz[2]->y());
    // Strictly less than means the editors neither touch nor overlap from left to right.
    QVERIFY(xyz[0]->geometry().right() < xyz[1]->x());
    QVERIFY(xyz[1]->geometry().right() < xyz[2]->x());
    // An untitled widget still owns a group box, but it stays hidden.
    QVERIFY(widget.findChild<QGroupBox *>()->isHidden());
}

void hxXYZWidgetTest::titledWidgetFramesTheEditorsInAGroupBox()
{
    hxXYZWidget widget(QStringLiteral("View position"), nullptr, HX_WHEEL_ONLY, -999.99, 999.99,
                       false);
    auto *groupBox = widget.findChild<QGroupBox *>();
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));

    QCOMPARE(widget.groupTitle(), QStringLiteral("View position"));
    QCOMPARE(groupBox->title(), QStringLiteral("View position"));
    QVERIFY(groupBox->isVisible());
    for (hxDoubleWidget *editor : editors(widget)) {
        QCOMPARE(editor->parentWidget(), groupBox);
        QVERIFY(editor->isVisible());
        // Each editor must sit inside the frame's contents area, not merely be a child of it.
        QVERIFY(groupBox->contentsRect().contains(editor->geometry()));
    }

    widget.setGroupTitle(QStringLiteral("View orientation"));
    QCOMPARE(widget.property("groupTitle").toString(), QStringLiteral("View orientation"));
}

void hxXYZWidgetTest::groupBoxComesAndGoes()
{
    hxXYZWidget widget(QStringLiteral("Size"));
    auto *groupBox = widget.findChild<QGroupBox *>();
    const QList<hxDoubleWidget *> xyz = editors(widget);
    // An editor hidden on purpose stays hidden through the moves.
    xyz[2]->hide();
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));

    widget.showGroupBox(false);
    QVERIFY(groupBox->isHidden());
    // With the frame off, it leaves the top layout, which then holds the three editors directly.
    QCOMPARE(widget.layout()->indexOf(groupBox), -1);
    QCOMPARE(widget.layout()->count(), 3);
    for (hxDoubleWidget *editor : xyz)
        QCOMPARE(editor->parentWidget(), &widget);
    QVERIFY(xyz[0]->isVisible());
    QVERIFY(xyz[1]->isVisible());
    QVERIFY(xyz[2]->isHidden());
    QVERIFY(xyz[0]->geometry().right() < xyz[1]->x());

    // A second false must not add the editors again; the count stays 3.
    widget.showGroupBox(false);
    QCOMPARE(widget.layout()->count(), 3);

    widget.showGroupBox(true);
    // Repeated true must also be idempotent: the top layout holds just the frame, and the frame
    // holds the three editors.
    widget.showGroupBox(true);
    QVERIFY(groupBox->isVisible());
    QCOMPARE(widget.layout()->count(), 1);
    QCOMPARE(groupBox->layout()->count(), 3);
    for (hxDoubleWidget *editor : xyz)
        QCOMPARE(editor->parentWidget(), groupBox);
    QVERIFY(xyz[0]->isVisible());
    QVERIFY(xyz[2]->isHidden());
}

void hxXYZWidgetTest::setValuesEmitsOnceWithTheHeldValues_data()
{
    QTest::addColumn<QList<QVariant>>("requested");
    QTest::addColumn<QList<QList<QVariant>>>("emitted");

    // The widget holds (1, 2, 3) with two decimals.
    QTest::newRow("unchanged") << triple(1.0, 2.0, 3.0) << QList<QList<QVariant>>{};
    // 1.000001 and 2.999999 round to 1.00 and 3.00 at two decimals, so nothing differs from the
    // held values and no signal is expected.
    QTest::newRow("within tolerance")
        << triple(1.000001, 2.0, 2.999999) << QList<QList<QVariant>>{};
    QTest::newRow("one changed")
        << triple(1.0, 5.0, 3.0) << QList<QList<QVariant>>{triple(1.0, 5.0, 3.0)};
    QTest::newRow("all changed")
        << triple(-1.0, -2.0, -3.0) << QList<QList<QVariant>>{triple(-1.0, -2.0, -3.0)};
    // The signal carries what the spin boxes keep, not what was asked: 1.23456 rounds to 1.23 and
    // 5000 clamps to the maximum of 999.
    QTest::newRow("held as the spin boxes round and limit")
        << triple(1.23456, 2.0, 5000.0) << QList<QList<QVariant>>{triple(1.23, 2.0, 999.0)};
}

void hxXYZWidgetTest::setValuesEmitsOnceWithTheHeldValues()
{
    QFETCH(QList<QVariant>, requested);
    QFETCH(QList<QList<QVariant>>, emitted);

    hxXYZWidget widget(nullptr, HX_SPINBOX_ONLY, -999.0, 999.0, false);
    // Set before the spies exist, so this first change is not recorded.
    widget.setValues(1.0, 2.0, 3.0);
    QSignalSpy changed(&widget, &hxXYZWidget::valueChanged);
    QSignalSpy begin(&widget, &hxXYZWidget::xyzEditingBegin);
    // These spies check that setValues updates the editors without their own valueChanged firing
    // and without starting an edit.
    QList<QSignalSpy *> perEditor;
    for (hxDoubleWidget *editor : editors(widget))
        perEditor << new QSignalSpy(editor, &hxDoubleWidget::valueChanged);

    widget.setValues(requested[0].toDouble(), requested[1].toDouble(), requested[2].toDouble());

    // A QSignalSpy is a list of argument lists, so all emissions can be compared with the expected
    // rows at once.
    QCOMPARE(QList<QList<QVariant>>(changed), emitted);
    QCOMPARE(begin.count(), 0);
    for (QSignalSpy *spy : perEditor)
        QCOMPARE(spy->count(), 0);
    qDeleteAll(perEditor);
}

void hxXYZWidgetTest::adjustValuesMovesAllThree()
{
    hxXYZWidget widget;
    widget.setValues(10.0, 20.0, 30.0);
    QSignalSpy changed(&widget, &hxXYZWidget::valueChanged);

    widget.adjustValues(1.0, -2.0, 0.5);
    // One emission for all three moves: 10+1=11, 20-2=18, 30+0.5=30.5.
    QCOMPARE(QList<QList<QVariant>>(changed), QList<QList<QVariant>>{triple(11.0, 18.0, 30.5)});

    widget.adjustValues(0.0, 0.0, 0.0);
    // A zero offset changes nothing, so the count stays at one.
    QCOMPARE(changed.count(), 1);
}

void hxXYZWidgetTest::singleValueSettersReportTheTriple()
{
    hxXYZWidget widget;
    QSignalSpy changed(&widget, &hxXYZWidget::valueChanged);

    widget.setXValue(4.0);
    widget.setProperty("yValue", 5.0);
    widget.setZValue(6.0);
    // The repeated value emits nothing, so four calls give three emissions, each carrying the
    // whole triple with unset axes still at 0.
    widget.setZValue(6.0);

    QCOMPARE(QList<QList<QVariant>>(changed),
             (QList<QList<QVariant>>{triple(4.0, 0.0, 0.0), triple(4.0, 5.0, 0.0),
                                     triple(4.0, 5.0, 6.0)}));
    QCOMPARE(widget.property("zValue").toDouble(), 6.0);
}

void hxXYZWidgetTest::editsOfEachAxisArePassedOn()
{
    hxXYZWidget widget(QStringLiteral("Position"), nullptr, HX_SPINBOX_AND_WHEEL, -100.0, 100.0,
                       false);
    widget.show();
    widget.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&widget));
    QSignalSpy begin(&widget, &hxXYZWidget::xyzEditingBegin);
    QSignalSpy finished(&widget, &hxXYZWidget::xyzEditingFinished);
    QSignalSpy changed(&widget, &hxXYZWidget::valueChanged);

    QDoubleSpinBox *y = spinBoxOf(editors(widget)[1]);
    y->setFocus();
    QTest::keyClick(y, Qt::Key_Up);
    // Two Up steps of the default step 1 take Y from 0 to 2, yet they count as a single edit
    // start.
    QTest::keyClick(y, Qt::Key_Up);
    QCOMPARE(begin.count(), 1);
    QCOMPARE(finished.count(), 0);
    // Return ends the edit, which is the point where xyzEditingFinished fires.
    QTest::keyClick(y, Qt::Key_Return);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(changed.last(), triple(0.0, 2.0, 0.0));

    QDoubleSpinBox *z = spinBoxOf(editors(widget)[2]);
    z->setFocus();
    // One Down step takes Z from 0 to -1, inside the -100 lower limit; this is a second, separate
    // edit.
    QTest::keyClick(z, Qt::Key_Down);
    QTest::keyClick(z, Qt::Key_Return);
    QCOMPARE(begin.count(), 2);
    QCOMPARE(finished.count(), 2);
    QCOMPARE(changed.last(), triple(0.0, 2.0, -1.0));
}

void hxXYZWidgetTest::jogControlReturnsToZeroWithoutANewEdit()
{
    // A camera control resets itself whenever an edit ends; going back to 0
    // is no edit of its own.
    hxXYZWidget widget(QStringLiteral("View position"));
    // reset runs on each finished edit, so every axis falls back to 0 right after its edit is
    // confirmed.
    connect(&widget, &hxXYZWidget::xyzEditingFinished, &widget, &hxXYZWidget::reset);
    widget.show();
    widget.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&widget));
    QSignalSpy begin(&widget, &hxXYZWidget::xyzEditingBegin);
    QSignalSpy finished(&widget, &hxXYZWidget::xyzEditingFinished);
    QSignalSpy changed(&widget, &hxXYZWidget::valueChanged);

    for (hxDoubleWidget *editor : editors(widget)) {
        QDoubleSpinBox *spinBox = spinBoxOf(editor);
        spinBox->setFocus();
        QTest::keyClick(spinBox, Qt::Key_Up);
        QTest::keyClick(spinBox, Qt::Key_Return);
    }

    // Three begins for three edits shows that the reset to 0 does not open an edit of its own.
    QCOMPARE(begin.count(), 3);
    QCOMPARE(finished.count(), 3);
    QCOMPARE(changed.last(), triple(0.0, 0.0, 0.0));
    // The last edit's value (0, 0, 1) is still emitted before the reset replaces it.
    QVERIFY(changed.contains(triple(0.0, 0.0, 1.0)));
}

void hxXYZWidgetTest::settingsReachAllThreeEditors()
{
    hxXYZWidget widget(nullptr, HX_SPINBOX_AND_WHEEL, 0.0, 360.0, true);
    widget.setStep(5.0);
    widget.setSuffix(QStringLiteral(" deg"));
    widget.setMode(HX_WHEEL_ONLY);
    widget.setLabels(QStringLiteral("A :"), QStringLiteral("B :"), QStringLiteral("C :"));
    widget.setValues(10.0, 20.0, 30.0);
    // reset brings every axis back to 0 and discards the 10, 20, 30 set just before.
    widget.reset();

    // Searched directly, because the captions are no longer "X :", "Y :", "Z :" and editors()
    // would miss them.
    for (hxDoubleWidget *editor : widget.findChildren<hxDoubleWidget *>()) {
        QDoubleSpinBox *spinBox = spinBoxOf(editor);
        QCOMPARE(spinBox->singleStep(), 5.0);
        // With the final constructor argument true, the test expects the top to drop by one step:
        // 360 - 5 = 355.
        QCOMPARE(spinBox->maximum(), 355.0);
        QCOMPARE(spinBox->suffix(), QStringLiteral(" deg"));
        // HX_WHEEL_ONLY hides each spin box and shows each wheel.
        QVERIFY(spinBox->isHidden());
        QVERIFY(!editor->findChild<QwtWheel *>()->isHidden());
        QCOMPARE(editor->value(), 0.0);
    }
    QCOMPARE(QStringList({widget.xLabel(), widget.yLabel(), widget.zLabel()}),
             QStringList({"A :", "B :", "C :"}));
}

void hxXYZWidgetTest::axisSettingsReachOnlyTheirEditor()
{
    hxXYZWidget widget(nullptr, HX_SPINBOX_ONLY, 0.0, 100.0, false);
    // Collected before the X caption is renamed below.
    const QList<hxDoubleWidget *> xyz = editors(widget);
    widget.setXRange(-1.0, 1.0);
    widget.setYWrapping(true);
    widget.setZRange(-50.0, 50.0);
    widget.setZWrapping(true);
    widget.setProperty("xLabel", QStringLiteral("Width :"));

    QCOMPARE(spinBoxOf(xyz[0])->minimum(), -1.0);
    QCOMPARE(spinBoxOf(xyz[0])->maximum(), 1.0);
    // The X range takes its bounds as given, since X has no wrapping.
    QVERIFY(!spinBoxOf(xyz[0])->wrapping());
    // Y keeps the shared 0..100 range; turning on its wrapping lowers the top by the default step
    // to 99.
    QCOMPARE(spinBoxOf(xyz[1])->maximum(), 99.0);
    QVERIFY(spinBoxOf(xyz[1])->wrapping());
    QCOMPARE(spinBoxOf(xyz[2])->minimum(), -50.0);
    // Z gets both calls: the range -50..50 with wrapping yields 50 - 1 = 49.
    QCOMPARE(spinBoxOf(xyz[2])->maximum(), 49.0);
    QCOMPARE(xyz[0]->label(), QStringLiteral("Width :"));
    // The property write changed only X; Y keeps its default caption.
    QCOMPARE(widget.yLabel(), QStringLiteral("Y :"));
}

// Creates the application object that the widgets need and runs every private slot in order.
QTEST_MAIN(hxXYZWidgetTest)
#include "hxXYZWidgetTest.moc"
