/*
 * Drives one hxDoubleWidget, placed in a small Host window, through its construction, layout,
 * range and value rules and through real mouse, scroll, keyboard and focus input. It checks the
 * order and count of the editor's editingBegin(), editingFinished() and valueChanged() signals.
 * Host finds the editor's spin box, wheel and label among its children so tests can inspect and
 * drive them directly. Its line edits give the focus somewhere to go and the pointer a place
 * outside the editor. Signals records the three signals through QSignalSpy, and tests create it
 * after any setup call whose signals they do not want counted.
 */
#include "hxDoubleWidget.h"

#include <QBoxLayout>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>
#include <qwt_wheel.h>

#include <functional>

using Operation = std::function<void(hxDoubleWidget &)>;
// Registers the std::function type with the meta-type system so QTest data columns can hold
// operations.
Q_DECLARE_METATYPE(Operation)

namespace {

// A window that holds one editor between two line edits: the line edits take
// the focus away from it, and the space they fill lets the pointer leave it.
class Host : public QWidget
{
public:
    explicit Host(hxDoubleMode mode = HX_SPINBOX_AND_WHEEL, double minimum = -100.0,
                  double maximum = 100.0, bool wrapping = false)
    {
        auto *layout = new QVBoxLayout(this);
        before = new QLineEdit(this);
        // The editor sits between the two line edits in a vertical layout, so the centre of after
        // lies outside the editor.
        editor = new hxDoubleWidget(this, mode, minimum, maximum, wrapping);
        after = new QLineEdit(this);
        layout->addWidget(before);
        layout->addWidget(editor);
        layout->addWidget(after);
        resize(320, 160);
        // The parts are fetched by type from the editor's children; tests reach their state only
        // through these pointers.
        spinBox = editor->findChild<QDoubleSpinBox *>();
        wheel = editor->findChild<QwtWheel *>();
        label = editor->findChild<QLabel *>();
    }

    bool showAndActivate()
    {
        show();
        activateWindow();
        // Returns false if the window does not become active in time; tests that need focus or
        // pointer input check this with QVERIFY.
        return QTest::qWaitForWindowActive(this);
    }

    // Window coordinates of a point given in the coordinates of a child.
    QPoint at(const QWidget *child, const QPoint &point) const
    {
        return child->mapTo(this, point);
    }

    QPoint wheelCentre() const
    {
        return at(wheel, wheel->rect().center());
    }

    void pointAtWheel()
    {
        QTest::mouseMove(windowHandle(), wheelCentre());
    }

    void pointOutside()
    {
        QTest::mouseMove(windowHandle(), at(after, after->rect().center()));
    }

    void scrollWheel(int notches)
    {
        const QPoint pos = wheel->rect().center();
        // 120 units of vertical angle delta make one standard notch. The event goes straight to
        // the wheel and does not move the pointer, so tests call pointAtWheel() first to have the
        // pointer inside the editor for a later leave.
        QWheelEvent event(pos, wheel->mapToGlobal(pos), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(wheel, &event);
    }

    QLineEdit *before = nullptr;
    hxDoubleWidget *editor = nullptr;
    QLineEdit *after = nullptr;
    QDoubleSpinBox *spinBox = nullptr;
    QwtWheel *wheel = nullptr;
    QLabel *label = nullptr;
};

// Every signal of one editor, recorded in order.
struct Signals
{
    explicit Signals(hxDoubleWidget *editor)
        : begin(editor, &hxDoubleWidget::editingBegin),
          finished(editor, &hxDoubleWidget::editingFinished),
          changed(editor, &hxDoubleWidget::valueChanged)
    {
    }

    QList<double> values() const
    {
        QList<double> result;
        for (const QList<QVariant> &arguments : changed)
            result << arguments.at(0).toDouble();
        return result;
    }

    QSignalSpy begin;
    QSignalSpy finished;
    QSignalSpy changed;
};

QBoxLayout *mainLayout(hxDoubleWidget &editor)
{
    return qobject_cast<QBoxLayout *>(editor.layout());
}

QBoxLayout *innerLayout(hxDoubleWidget &editor)
{
    // The inner layout is item 1 of the main layout because the constructor adds the label before
    // it; changing a layout's direction keeps that item order.
    return qobject_cast<QBoxLayout *>(mainLayout(editor)->itemAt(1)->layout());
}

} // namespace

class hxDoubleWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void constructionBuildsLabelSpinBoxAndWheel();
    void modeChoosesTheVisibleControls_data();
    void modeChoosesTheVisibleControls();
    void rangeWrappingAndStepKeepTheTopOneStepBelowTheMaximum_data();
    void rangeWrappingAndStepKeepTheTopOneStepBelowTheMaximum();
    void setValueEmitsTheRequestedValueWithoutAnEdit_data();
    void setValueEmitsTheRequestedValueWithoutAnEdit();
    void adjustValueOpensAnEdit_data();
    void adjustValueOpensAnEdit();
    void resetSetsZeroThroughTheSpinBox();
    void labelColourAppliesToEveryColourGroup();
    void labelPositionPutsTheLabelAtThatSide_data();
    void labelPositionPutsTheLabelAtThatSide();
    void wheelPositionPutsTheWheelAtThatSide_data();
    void wheelPositionPutsTheWheelAtThatSide();
    void verticalWheelStandsUpright();
    void invalidEnumerationValuesChangeNothing_data();
    void invalidEnumerationValuesChangeNothing();
    void draggingTheWheelStepsTheValueOnePerStep_data();
    void draggingTheWheelStepsTheValueOnePerStep();
    void turningTheWheelEndsTheEditOnLeaveOrFocusLoss_data();
    void turningTheWheelEndsTheEditOnLeaveOrFocusLoss();
    void wrappingRunsFromTopToMinimumAndBack_data();
    void wrappingRunsFromTopToMinimumAndBack();
    void typingAndReturnMakeOneEdit();
    void receiverOfEditingFinishedMayResetTheValue();
};

void hxDoubleWidgetTest::constructionBuildsLabelSpinBoxAndWheel()
{
    Host host(HX_SPINBOX_AND_WHEEL, -5.0, 50.0, false);
    hxDoubleWidget &editor = *host.editor;

    // The label text comes from languageChange(); the decimals and single step checked below are
    // the spin box's own defaults, which the constructor leaves alone.
    QCOMPARE(editor.label(), QStringLiteral("Value :"));
    QCOMPARE(editor.value(), 0.0);
    QCOMPARE(editor.property("value").toDouble(), 0.0);
    QCOMPARE(editor.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(editor.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    QCOMPARE(host.spinBox->minimum(), -5.0);
    // Without wrapping the maximum is taken as given; only a wrapping editor lowers it.
    QCOMPARE(host.spinBox->maximum(), 50.0);
    QCOMPARE(host.spinBox->decimals(), 2);
    QCOMPARE(host.spinBox->singleStep(), 1.0);
    QVERIFY(host.spinBox->alignment() & Qt::AlignRight);
    QCOMPARE(host.spinBox->minimumWidth(), 56);

    QCOMPARE(host.wheel->minimum(), 0.0);
    QCOMPARE(host.wheel->maximum(), 360.0);
    QCOMPARE(host.wheel->value(), 0.0);
    QCOMPARE(host.wheel->singleStep(), 1.0);
    QCOMPARE(host.wheel->pageStepCount(), 10);
    QCOMPARE(host.wheel->totalAngle(), 3600.0);
    QVERIFY(host.wheel->wrapping());
    QCOMPARE(host.wheel->tickCount(), 15);
    QCOMPARE(host.wheel->orientation(), Qt::Horizontal);
    QCOMPARE(host.wheel->minimumWidth(), 56);

    // Label left of the controls, wheel below the spin box.
    QCOMPARE(mainLayout(editor)->direction(), QBoxLayout::LeftToRight);
    QCOMPARE(mainLayout(editor)->contentsMargins(), QMargins());
    QCOMPARE(innerLayout(editor)->direction(), QBoxLayout::TopToBottom);
    QCOMPARE(innerLayout(editor)->spacing(), 5);
    QCOMPARE(innerLayout(editor)->itemAt(0)->widget(), host.spinBox);
    QCOMPARE(innerLayout(editor)->itemAt(1)->widget(), host.wheel);

    editor.setLabel(QStringLiteral("Radius :"));
    QCOMPARE(editor.property("label").toString(), QStringLiteral("Radius :"));
    editor.setSuffix(QStringLiteral(" mm"));
    editor.setDecimals(3);
    QCOMPARE(host.spinBox->suffix(), QStringLiteral(" mm"));
    QCOMPARE(host.spinBox->decimals(), 3);
    editor.showLabel(false);
    QVERIFY(host.label->isHidden());
}

void hxDoubleWidgetTest::modeChoosesTheVisibleControls_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("spinBoxShown");
    QTest::addColumn<bool>("wheelShown");

    QTest::newRow("spin box only") << 0 << true << false;
    QTest::newRow("wheel only") << 1 << false << true;
    QTest::newRow("both") << 2 << true << true;
}

void hxDoubleWidgetTest::modeChoosesTheVisibleControls()
{
    QFETCH(int, mode);
    QFETCH(bool, spinBoxShown);
    QFETCH(bool, wheelShown);

    Host built(static_cast<hxDoubleMode>(mode));
    // isVisibleTo() is used because the host is never shown, so isVisible() would be false for
    // both controls.
    QCOMPARE(built.spinBox->isVisibleTo(built.editor), spinBoxShown);
    QCOMPARE(built.wheel->isVisibleTo(built.editor), wheelShown);

    // Built in a mode different from the row's, so setMode() has to change at least one control.
    Host switched(mode == 0 ? HX_WHEEL_ONLY : HX_SPINBOX_ONLY);
    switched.editor->setMode(static_cast<hxDoubleMode>(mode));
    QCOMPARE(switched.spinBox->isVisibleTo(switched.editor), spinBoxShown);
    QCOMPARE(switched.wheel->isVisibleTo(switched.editor), wheelShown);
}

void hxDoubleWidgetTest::rangeWrappingAndStepKeepTheTopOneStepBelowTheMaximum_data()
{
    QTest::addColumn<bool>("wrapping");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<double>("expectedMinimum");
    QTest::addColumn<double>("expectedMaximum");
    QTest::addColumn<double>("expectedStep");
    QTest::addColumn<bool>("expectedWrapping");

    const Operation none = [](hxDoubleWidget &) {};
    QTest::newRow("built without wrapping") << false << 999.99 << none << 0.0 << 999.99 << 1.0 << false;
    // A wrapping maximum is the nominal one less the gap of 1: 360 gives 359.
    QTest::newRow("built wrapping") << true << 360.0 << none << 0.0 << 359.0 << 1.0 << true;
    QTest::newRow("range without wrapping")
        << false << 100.0 << Operation([](hxDoubleWidget &e) { e.setRange(-10.0, 50.0); })
        << -10.0 << 50.0 << 1.0 << false;
    QTest::newRow("range wrapping")
        << true << 360.0 << Operation([](hxDoubleWidget &e) { e.setRange(-180.0, 180.0); })
        << -180.0 << 179.0 << 1.0 << true;
    QTest::newRow("wrapping on")
        << false << 360.0 << Operation([](hxDoubleWidget &e) { e.setWrapping(true); })
        << 0.0 << 359.0 << 1.0 << true;
    QTest::newRow("wrapping off")
        << true << 360.0 << Operation([](hxDoubleWidget &e) { e.setWrapping(false); })
        << 0.0 << 360.0 << 1.0 << false;
    // The second call finds wrapping already on and returns, so the gap is taken off once.
    QTest::newRow("wrapping on twice")
        << false << 360.0
        << Operation([](hxDoubleWidget &e) { e.setWrapping(true); e.setWrapping(true); })
        << 0.0 << 359.0 << 1.0 << true;
    // On a wrapping editor setStep() moves the top from one old step below the nominal maximum to
    // one new step below it: 359 + 1 - 5 = 355.
    QTest::newRow("step on wrapping")
        << true << 360.0 << Operation([](hxDoubleWidget &e) { e.setStep(5.0); })
        << 0.0 << 355.0 << 5.0 << true;
    // Each call first undoes the previous step: 355 + 5 - 10 = 350.
    QTest::newRow("step twice on wrapping")
        << true << 360.0 << Operation([](hxDoubleWidget &e) { e.setStep(5.0); e.setStep(10.0); })
        << 0.0 << 350.0 << 10.0 << true;
    // Without wrapping the maximum does not depend on the step.
    QTest::newRow("step without wrapping")
        << false << 360.0 << Operation([](hxDoubleWidget &e) { e.setStep(0.5); })
        << 0.0 << 360.0 << 0.5 << false;
}

void hxDoubleWidgetTest::rangeWrappingAndStepKeepTheTopOneStepBelowTheMaximum()
{
    QFETCH(bool, wrapping);
    QFETCH(double, maximum);
    QFETCH(Operation, operation);

    Host host(HX_SPINBOX_AND_WHEEL, 0.0, maximum, wrapping);
    operation(*host.editor);

    QTEST(host.spinBox->minimum(), "expectedMinimum");
    QTEST(host.spinBox->maximum(), "expectedMaximum");
    QTEST(host.spinBox->singleStep(), "expectedStep");
    QTEST(host.spinBox->wrapping(), "expectedWrapping");
    // The wheel is a jog control: its own range never follows the value's.
    QCOMPARE(host.wheel->minimum(), 0.0);
    QCOMPARE(host.wheel->maximum(), 360.0);
}

void hxDoubleWidgetTest::setValueEmitsTheRequestedValueWithoutAnEdit_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("requested");
    QTest::addColumn<bool>("emits");
    QTest::addColumn<double>("held");

    QTest::newRow("same value") << 5.0 << 5.0 << false << 5.0;
    // 5.000009 differs by 9e-6, inside the tolerance of 1e-5, so setValue() returns before doing
    // anything.
    QTest::newRow("within tolerance") << 5.0 << 5.000009 << false << 5.0;
    QTest::newRow("new value") << 5.0 << 6.0 << true << 6.0;
    // A difference of 2e-5 passes the tolerance check and is reported, yet the spin box with two
    // decimals rounds it back to 5.0.
    QTest::newRow("just above tolerance") << 5.0 << 5.00002 << true << 5.0;
    QTest::newRow("more decimals than shown") << 5.0 << 1.23456 << true << 1.23;
    // The signal carries the requested 150 while the spin box clamps to its maximum of 100.
    QTest::newRow("above the range") << 5.0 << 150.0 << true << 100.0;
    QTest::newRow("below the range") << 5.0 << -150.0 << true << -100.0;
}

void hxDoubleWidgetTest::setValueEmitsTheRequestedValueWithoutAnEdit()
{
    QFETCH(double, start);
    QFETCH(double, requested);
    QFETCH(bool, emits);

    Host host;
    host.editor->setValue(start);
    // Created after the first setValue() so that only the call under test is counted.
    Signals spy(host.editor);

    host.editor->setValue(requested);

    QCOMPARE(spy.values(), emits ? QList<double>{requested} : QList<double>{});
    QTEST(host.editor->value(), "held");
    // The spin box's signals are blocked during setValue(), so spinChanged() never runs and no
    // edit opens.
    QCOMPARE(spy.begin.count(), 0);
    QCOMPARE(spy.finished.count(), 0);
}

void hxDoubleWidgetTest::adjustValueOpensAnEdit_data()
{
    QTest::addColumn<double>("increment");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<int>("begins");

    // 1e-6 is below the tolerance: no step and no signal.
    QTest::newRow("below tolerance") << 0.000001 << QList<double>{} << 0;
    QTest::newRow("one up") << 1.0 << QList<double>{6.0} << 1;
    QTest::newRow("half down") << -0.5 << QList<double>{4.5} << 1;
}

void hxDoubleWidgetTest::adjustValueOpensAnEdit()
{
    QFETCH(double, increment);
    QFETCH(QList<double>, values);
    QFETCH(int, begins);

    Host host;
    host.editor->setValue(5.0);
    Signals spy(host.editor);

    host.editor->adjustValue(increment);

    // adjustValue() sets the spin box without blocking it, so the change goes through
    // spinChanged(): one edit opens and the new value is reported, but nothing closes the edit.
    QCOMPARE(spy.values(), values);
    QCOMPARE(spy.begin.count(), begins);
    QCOMPARE(spy.finished.count(), 0);
    QCOMPARE(host.editor->value(), values.isEmpty() ? 5.0 : values.last());
}

void hxDoubleWidgetTest::resetSetsZeroThroughTheSpinBox()
{
    Host host;
    host.editor->setValue(7.5);
    Signals spy(host.editor);

    host.editor->reset();
    QCOMPARE(host.editor->value(), 0.0);
    QCOMPARE(host.wheel->value(), 0.0);
    // reset() sets 0 on the spin box directly, so the change is reported and opens an edit, just
    // as a user change would.
    QCOMPARE(spy.values(), QList<double>{0.0});
    QCOMPARE(spy.begin.count(), 1);

    host.editor->reset();
    // The spin box emits nothing when its value is already 0, so the second reset() reports
    // nothing.
    QCOMPARE(spy.changed.count(), 1);
}

void hxDoubleWidgetTest::labelColourAppliesToEveryColourGroup()
{
    Host host;
    const QColor colour(0, 200, 0, 255);
    host.editor->setLabelColor(colour);

    const QPalette palette = host.label->palette();
    // setLabelColor() sets the brush without naming a colour group, which applies it to all three
    // groups checked here.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QCOMPARE(palette.brush(group, QPalette::WindowText).color(), colour);
        QCOMPARE(palette.brush(group, QPalette::WindowText).style(), Qt::SolidPattern);
    }
}

void hxDoubleWidgetTest::labelPositionPutsTheLabelAtThatSide_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("direction");
    QTest::addColumn<Qt::Alignment>("alignment");

    QTest::newRow("top") << 0 << int(QBoxLayout::TopToBottom) << Qt::Alignment(Qt::AlignHCenter);
    QTest::newRow("bottom") << 1 << int(QBoxLayout::BottomToTop) << Qt::Alignment(Qt::AlignHCenter);
    QTest::newRow("left") << 2 << int(QBoxLayout::LeftToRight) << Qt::Alignment(Qt::AlignLeft);
    QTest::newRow("right") << 3 << int(QBoxLayout::RightToLeft) << Qt::Alignment(Qt::AlignLeft);
}

void hxDoubleWidgetTest::labelPositionPutsTheLabelAtThatSide()
{
    QFETCH(int, position);
    QFETCH(int, direction);
    QFETCH(Qt::Alignment, alignment);

    Host host(HX_SPINBOX_ONLY);
    host.editor->setLabelPosition(static_cast<hxDoublePosition>(position));
    // Geometries are laid out only once the window is shown and exposed.
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    QCOMPARE(int(mainLayout(*host.editor)->direction()), direction);
    QCOMPARE(mainLayout(*host.editor)->itemAt(0)->alignment(), alignment);

    const QRect label = host.label->geometry();
    const QRect spinBox = host.spinBox->geometry();
    const int centre = host.editor->rect().center().x();
    switch (position) {
    case HX_TOP:
        QVERIFY(label.bottom() < spinBox.top());
        // AlignHCenter centres the label across the editor; one pixel is allowed for rounding.
        QVERIFY(qAbs(label.center().x() - centre) <= 1);
        break;
    case HX_BOTTOM:
        QVERIFY(label.top() > spinBox.bottom());
        QVERIFY(qAbs(label.center().x() - centre) <= 1);
        break;
    case HX_LEFT:
        QVERIFY(label.right() < spinBox.left());
        break;
    case HX_RIGHT:
        QVERIFY(label.left() > spinBox.right());
        break;
    }
}

void hxDoubleWidgetTest::wheelPositionPutsTheWheelAtThatSide_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("direction");

    // The directions look reversed because the spin box is the first item of the inner layout:
    // putting the wheel on top means laying the items out bottom to top.
    QTest::newRow("top") << 0 << int(QBoxLayout::BottomToTop);
    QTest::newRow("bottom") << 1 << int(QBoxLayout::TopToBottom);
    QTest::newRow("left") << 2 << int(QBoxLayout::RightToLeft);
    QTest::newRow("right") << 3 << int(QBoxLayout::LeftToRight);
}

void hxDoubleWidgetTest::wheelPositionPutsTheWheelAtThatSide()
{
    QFETCH(int, position);
    QFETCH(int, direction);

    Host host;
    host.editor->setWheelPosition(static_cast<hxDoublePosition>(position));
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    QCOMPARE(int(innerLayout(*host.editor)->direction()), direction);
    const QRect wheel = host.wheel->geometry();
    const QRect spinBox = host.spinBox->geometry();
    switch (position) {
    case HX_TOP:
        QVERIFY(wheel.bottom() < spinBox.top());
        break;
    case HX_BOTTOM:
        QVERIFY(wheel.top() > spinBox.bottom());
        break;
    case HX_LEFT:
        QVERIFY(wheel.right() < spinBox.left());
        break;
    case HX_RIGHT:
        QVERIFY(wheel.left() > spinBox.right());
        break;
    }
}

void hxDoubleWidgetTest::verticalWheelStandsUpright()
{
    Host host(HX_WHEEL_ONLY);
    host.editor->setWheelOrientation(HX_VERTICAL);

    QCOMPARE(host.wheel->orientation(), Qt::Vertical);
    QCOMPARE(host.editor->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(host.editor->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(host.wheel->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(host.wheel->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(host.wheel->minimumWidth(), 0);
    QCOMPARE(innerLayout(*host.editor)->itemAt(1)->alignment(), Qt::Alignment(Qt::AlignHCenter));

    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Only after layout do the Fixed horizontal and Expanding vertical policies make the wheel
    // taller than it is wide.
    QVERIFY(host.wheel->height() > host.wheel->width());

    // Switching back must restore every horizontal setting, including the 56 pixel minimum width
    // and the empty alignment.
    host.editor->setWheelOrientation(HX_HORIZONTAL);
    QCOMPARE(host.wheel->orientation(), Qt::Horizontal);
    QCOMPARE(host.editor->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(host.wheel->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(host.wheel->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(host.wheel->minimumWidth(), 56);
    QCOMPARE(innerLayout(*host.editor)->itemAt(1)->alignment(), Qt::Alignment());
}

void hxDoubleWidgetTest::invalidEnumerationValuesChangeNothing_data()
{
    QTest::addColumn<Operation>("operation");

    QTest::newRow("mode 5") << Operation([](hxDoubleWidget &e) { e.setMode(hxDoubleMode(5)); });
    QTest::newRow("mode -1") << Operation([](hxDoubleWidget &e) { e.setMode(hxDoubleMode(-1)); });
    QTest::newRow("label position 7")
        << Operation([](hxDoubleWidget &e) { e.setLabelPosition(hxDoublePosition(7)); });
    QTest::newRow("wheel position 4")
        << Operation([](hxDoubleWidget &e) { e.setWheelPosition(hxDoublePosition(4)); });
    QTest::newRow("wheel orientation 2")
        << Operation([](hxDoubleWidget &e) { e.setWheelOrientation(hxDoubleOrientation(2)); });
}

void hxDoubleWidgetTest::invalidEnumerationValuesChangeNothing()
{
    QFETCH(Operation, operation);

    // A state away from the defaults, so that falling back to one shows.
    Host host(HX_WHEEL_ONLY);
    host.editor->setLabelPosition(HX_BOTTOM);
    host.editor->setWheelPosition(HX_LEFT);
    host.editor->setWheelOrientation(HX_VERTICAL);

    // Everything the four setters touch, captured so that one comparison covers every row.
    const auto state = [&host] {
        return QVariantList{host.spinBox->isVisibleTo(host.editor),
                            host.wheel->isVisibleTo(host.editor),
                            int(mainLayout(*host.editor)->direction()),
                            int(mainLayout(*host.editor)->itemAt(0)->alignment()),
                            int(innerLayout(*host.editor)->direction()),
                            int(host.wheel->orientation()),
                            host.editor->sizePolicy(),
                            host.wheel->sizePolicy(),
                            host.wheel->minimumWidth()};
    };
    const QVariantList before = state();
    // The setters' switch statements have no default branch, so a value outside the enumeration
    // matches no case and leaves every setting as it was.
    operation(*host.editor);
    QCOMPARE(state(), before);
}

void hxDoubleWidgetTest::draggingTheWheelStepsTheValueOnePerStep_data()
{
    QTest::addColumn<int>("direction");

    QTest::newRow("to the right") << 1;
    // Leftwards the wheel passes its wrap point at once: no extra step.
    QTest::newRow("to the left") << -1;
}

void hxDoubleWidgetTest::draggingTheWheelStepsTheValueOnePerStep()
{
    QFETCH(int, direction);

    Host host;
    // The window must be active for the spin box to take the focus when the edit opens.
    QVERIFY(host.showAndActivate());
    host.editor->setValue(10.0);
    Signals spy(host.editor);
    QWindow *window = host.windowHandle();

    QPoint pos = host.wheelCentre();
    QTest::mouseMove(window, pos);
    // Pressing the wheel opens the edit at once, before any value changes, and gives the spin box
    // the focus.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, pos);
    QCOMPARE(spy.begin.count(), 1);
    QVERIFY(host.spinBox->hasFocus());

    // Pixel by pixel, so that every step of the wheel arrives on its own.
    for (int moved = 0; spy.changed.count() < 3 && moved < host.wheel->width() / 2; ++moved) {
        // The loop stops after three reported steps or after half the wheel's width, so a wheel
        // that never steps fails the comparison below instead of looping forever.
        pos.rx() += direction;
        QTest::mouseMove(window, pos);
    }
    // Leftwards the first step reads 359 against a reference of 0. That jump of more than 180
    // raises the reference to 360, so the step counts as 359 - 360 = -1.
    QCOMPARE(spy.values(), (QList<double>{10.0 + direction, 10.0 + 2 * direction,
                                          10.0 + 3 * direction}));
    QCOMPARE(spy.finished.count(), 0);

    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, pos);
    QCOMPARE(spy.begin.count(), 1);
    // The release closes the edit through setMouseEditingFinished() and returns the wheel to 0,
    // while the spin box keeps its value.
    QCOMPARE(spy.finished.count(), 1);
    QCOMPARE(host.wheel->value(), 0.0);
    QCOMPARE(host.editor->value(), 10.0 + 3 * direction);
    QVERIFY(!host.spinBox->hasFocus());

    // A dragged edit is over at the release: leaving ends nothing more.
    host.pointOutside();
    // The press cleared the pending flag, and steps taken while the mouse edits never set it, so
    // the leave event has nothing to close.
    QCOMPARE(spy.finished.count(), 1);
    QCOMPARE(spy.changed.count(), 3);
}

void hxDoubleWidgetTest::turningTheWheelEndsTheEditOnLeaveOrFocusLoss_data()
{
    QTest::addColumn<bool>("byKeyboard");
    QTest::addColumn<bool>("byLeaving");

    QTest::newRow("scroll wheel, pointer leaves") << false << true;
    QTest::newRow("scroll wheel, focus moves on") << false << false;
    QTest::newRow("arrow keys, pointer leaves") << true << true;
    QTest::newRow("arrow keys, focus moves on") << true << false;
}

void hxDoubleWidgetTest::turningTheWheelEndsTheEditOnLeaveOrFocusLoss()
{
    QFETCH(bool, byKeyboard);
    QFETCH(bool, byLeaving);

    Host host;
    QVERIFY(host.showAndActivate());
    host.pointAtWheel();
    Signals spy(host.editor);

    for (int turn = 0; turn < 2; ++turn) {
        // Arrow keys and scrolling turn the wheel without a press, so the edit is marked to close
        // when the pointer leaves.
        if (byKeyboard)
            QTest::keyClick(host.wheel, Qt::Key_Up);
        else
            host.scrollWheel(1);
    }
    // Only the first step opens the edit; the second finds it already open.
    QCOMPARE(spy.begin.count(), 1);
    QCOMPARE(spy.values(), (QList<double>{1.0, 2.0}));
    QVERIFY(host.spinBox->hasFocus());

    // Moving about inside the editor keeps the edit open.
    QTest::mouseMove(host.windowHandle(), host.at(host.spinBox, host.spinBox->rect().center()));
    QCOMPARE(spy.finished.count(), 0);

    // Leaving closes the edit through the editor's leave event; moving the focus makes the spin
    // box report editingFinished() as it loses the focus.
    if (byLeaving)
        host.pointOutside();
    else
        host.after->setFocus(Qt::TabFocusReason);
    QCOMPARE(spy.finished.count(), 1);
    QCOMPARE(host.wheel->value(), 0.0);
    QCOMPARE(host.editor->value(), 2.0);

    // The next turn starts a new edit.
    host.pointAtWheel();
    host.scrollWheel(-1);
    // The edit was closed, so this step opens a second one and moves the kept value from 2 down to
    // 1.
    QCOMPARE(spy.begin.count(), 2);
    QCOMPARE(host.editor->value(), 1.0);
}

void hxDoubleWidgetTest::wrappingRunsFromTopToMinimumAndBack_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<bool>("throughWheel");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QList<double>>("values");

    QTest::newRow("spin box up past the top")
        << 358.0 << false << Qt::Key_Up << QList<double>{359.0, 0.0, 1.0};
    QTest::newRow("spin box down past the minimum")
        << 1.0 << false << Qt::Key_Down << QList<double>{0.0, 359.0, 358.0};
    QTest::newRow("wheel up past the top")
        << 358.0 << true << Qt::Key_Up << QList<double>{359.0, 0.0, 1.0};
    QTest::newRow("wheel down past the minimum")
        << 1.0 << true << Qt::Key_Down << QList<double>{0.0, 359.0, 358.0};
    // The wheel stands at 0 and wraps to its top at the first click: that is
    // still one step.
    QTest::newRow("wheel down past its own wrap point")
        << 5.0 << true << Qt::Key_Down << QList<double>{4.0, 3.0, 2.0};
}

void hxDoubleWidgetTest::wrappingRunsFromTopToMinimumAndBack()
{
    QFETCH(double, start);
    QFETCH(bool, throughWheel);
    QFETCH(Qt::Key, key);

    // Nominal range 0 to 360 with wrapping, so the spin box runs from 0 to 359.
    Host host(HX_SPINBOX_AND_WHEEL, 0.0, 360.0, true);
    QVERIFY(host.showAndActivate());
    host.editor->setValue(start);
    // Created after setValue() so that only the three clicks are recorded.
    Signals spy(host.editor);

    QWidget *target = throughWheel ? static_cast<QWidget *>(host.wheel) : host.spinBox;
    // Clicks on the spin box step it directly. On the wheel, each click moves the wheel one step
    // and wheelChanged() passes that step on to the spin box, whose own wrapping carries 359 to 0.
    for (int click = 0; click < 3; ++click)
        QTest::keyClick(target, key);

    QTEST(spy.values(), "values");
}

void hxDoubleWidgetTest::typingAndReturnMakeOneEdit()
{
    Host host;
    QVERIFY(host.showAndActivate());
    Signals spy(host.editor);

    QTest::mouseClick(host.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      host.at(host.spinBox, host.spinBox->rect().center()));
    QVERIFY(host.spinBox->hasFocus());
    // Ctrl+A selects the whole text so the typed characters replace it instead of adding to it.
    QTest::keyClick(host.spinBox, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(host.spinBox, QStringLiteral("-12.5"));
    // Every keystroke that yields a value reports it, but only the first opens the edit.
    QCOMPARE(spy.begin.count(), 1);
    QCOMPARE(spy.finished.count(), 0);
    QCOMPARE(spy.values().last(), -12.5);

    QTest::keyClick(host.spinBox, Qt::Key_Return);
    // Return and the focus loss caused by setEditingFinished() itself both reach the same slot,
    // the second call nested in the first. The nested call emits and closes the edit, and the
    // outer call then finds it closed, so one finish is reported.
    QCOMPARE(spy.finished.count(), 1);
    QCOMPARE(spy.begin.count(), 1);
    QCOMPARE(host.editor->value(), -12.5);
    // setEditingFinished() clears the spin box's focus.
    QVERIFY(!host.spinBox->hasFocus());
}

void hxDoubleWidgetTest::receiverOfEditingFinishedMayResetTheValue()
{
    // A jog control goes back to 0 at the end of each edit; that must not
    // open the next edit.
    Host host;
    QVERIFY(host.showAndActivate());
    // reset() runs inside the emission of editingFinished(), while the edit is still open.
    connect(host.editor, &hxDoubleWidget::editingFinished, host.editor, &hxDoubleWidget::reset);
    host.pointAtWheel();
    Signals spy(host.editor);

    // One event of three notches turns the wheel three steps in a single change, reported as one
    // value of 3.
    host.scrollWheel(3);
    host.pointOutside();

    // The 0 comes from reset() inside editingFinished(). It reaches spinChanged() while the edit
    // is still open, so no second editingBegin() follows.
    QCOMPARE(spy.values(), (QList<double>{3.0, 0.0}));
    QCOMPARE(spy.begin.count(), 1);
    QCOMPARE(spy.finished.count(), 1);
    QCOMPARE(host.editor->value(), 0.0);

    host.pointAtWheel();
    host.scrollWheel(1);
    // The edit closed once editingFinished() returned, so the next turn opens a new one, starting
    // from 0.
    QCOMPARE(spy.begin.count(), 2);
    QCOMPARE(host.editor->value(), 1.0);
}

// Creates the QApplication that widgets need and runs every private slot as a test; the moc
// include is needed because the test class is declared in this source file.
QTEST_MAIN(hxDoubleWidgetTest)
#include "hxDoubleWidgetTest.moc"
