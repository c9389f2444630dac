/*
 * Tests the demo dialog by driving it as a user would, through controls found by their visible
 * text or labels. `init` builds a fresh dialog and a `Controls` set before every test function and
 * every data row, and fails at once if any control cannot be found. The tests cover how the dialog
 * is built, demo selection and its request signals, hiding on close, the shape pages, the grab
 * delay timer and the zero-based body IDs. They also cover reading XML settings (defaults, kept
 * values, clamping and refusal) and writing settings that read back the same, also under a
 * decimal-comma locale.
 */
#include "clxDemoDialog.h"
#include "hxDoubleWidget.h"
#include "hxSettingsXml.h"
#include "hxXYZWidget.h"

#include <QComboBox>
#include <QDomDocument>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include <clocale>
#include <memory>

namespace {

using hxSettingsXml::parse;
using hxSettingsXml::written;

// Searches all descendants, not just direct children, and returns the first group box whose title
// matches exactly, or null when none does.
QGroupBox* groupTitled(QWidget* dialog, const QString& title)
{
    for (QGroupBox* group : dialog->findChildren<QGroupBox*>()) {
        if (group->title() == title)
            return group;
    }
    return nullptr;
}

// Compares against `QPushButton::text()` exactly, so a label carrying a mnemonic ampersand would
// not match its plain spelling.
QPushButton* buttonLabelled(QWidget* dialog, const QString& text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Matches on the editor's own label text. Passing an `hxXYZWidget` as the page finds the per-axis
// editors inside it.
hxDoubleWidget* editorLabelled(QWidget* page, const QString& label)
{
    for (hxDoubleWidget* editor : page->findChildren<hxDoubleWidget*>()) {
        if (editor->label() == label)
            return editor;
    }
    return nullptr;
}

// The selector that stands in one row with the given caption.
QComboBox* selectorBeside(QWidget* page, const QString& caption)
{
    // Only the caption's parent is searched, and only among its direct children. So the caption
    // and its selector must share one parent, and the first combo box there wins.
    for (QLabel* label : page->findChildren<QLabel*>()) {
        if (label->text() == caption)
            return label->parentWidget()->findChild<QComboBox*>(QString(), Qt::FindDirectChildrenOnly);
    }
    return nullptr;
}

// The body selector above a size editor on the real object's shape pages.
QComboBox* bodySelectorAbove(QWidget* editor)
{
    // Searching from the editor's parent keeps the box and sphere pages apart: each yields the
    // "BodyID :" selector that shares a parent with its own size editor.
    return selectorBeside(editor->parentWidget(), QStringLiteral("BodyID :"));
}

// The controls of a dialog, found by what they show, as a user finds them.
struct Controls
{
    // The demo stack is taken as the first `QStackedWidget` found anywhere in the dialog. The
    // tests rely on its page index equalling the demo ID.
    explicit Controls(clxDemoDialog* dialog)
    {
        QGroupBox* demo = groupTitled(dialog, QStringLiteral("Demo"));
        QGroupBox* virtualPage = groupTitled(dialog, QStringLiteral("Virtual object demo"));
        QGroupBox* realPage = groupTitled(dialog, QStringLiteral("Real object demo"));
        // The demo selector is the first combo box inside the "Demo" group.
        demoSelector = demo->findChild<QComboBox*>();
        demoPages = dialog->findChild<QStackedWidget*>();
        stop = buttonLabelled(dialog, QStringLiteral("Stop demo"));
        setPlane = buttonLabelled(dialog, QStringLiteral("Define mirror plane"));
        close = buttonLabelled(dialog, QStringLiteral("Close"));
        grab = buttonLabelled(dialog, QStringLiteral("Grab object"));

        // Both object pages use the captions "Shape :" and "Value :", so each lookup is confined
        // to its own group box to tell virtual from real.
        virtualShape = selectorBeside(virtualPage, QStringLiteral("Shape :"));
        virtualBox = virtualPage->findChild<hxXYZWidget*>();
        virtualRadius = editorLabelled(virtualPage, QStringLiteral("Radius :"));
        // The tolerance editor is the one labelled "Value :". It stays hidden, yet it is still
        // found because `findChildren` ignores visibility.
        virtualTolerance = editorLabelled(virtualPage, QStringLiteral("Value :"));
        grabDelay = editorLabelled(virtualPage, QStringLiteral("Delay :"));

        realShape = selectorBeside(realPage, QStringLiteral("Shape :"));
        realBox = realPage->findChild<hxXYZWidget*>();
        realRadius = editorLabelled(realPage, QStringLiteral("Radius :"));
        realTolerance = editorLabelled(realPage, QStringLiteral("Value :"));
        // The body selectors are located relative to the real box editor and the real radius
        // editor, one per shape page.
        boxBody = bodySelectorAbove(realBox);
        sphereBody = bodySelectorAbove(realRadius);
    }

    bool complete() const
    {
        // Lists all seventeen pointers so that a single null among them fails `init`, and each
        // test can then dereference any member without checks.
        const QList<const QObject*> all{demoSelector, demoPages, stop, setPlane, close, grab, virtualShape,
                                        virtualBox, virtualRadius, virtualTolerance, grabDelay, realShape,
                                        realBox, realRadius, realTolerance, boxBody, sphereBody};
        return !all.contains(nullptr);
    }

    // These are non-owning pointers into the dialog's widget tree. They are valid only while the
    // dialog that built them exists.
    QComboBox* demoSelector;
    QStackedWidget* demoPages;
    QPushButton* stop;
    QPushButton* setPlane;
    QPushButton* close;
    QPushButton* grab;
    QComboBox* virtualShape;
    hxXYZWidget* virtualBox;
    hxDoubleWidget* virtualRadius;
    hxDoubleWidget* virtualTolerance;
    hxDoubleWidget* grabDelay;
    QComboBox* realShape;
    hxXYZWidget* realBox;
    hxDoubleWidget* realRadius;
    hxDoubleWidget* realTolerance;
    QComboBox* boxBody;
    QComboBox* sphereBody;
};

// Returns the same type as one `QSignalSpy` emission, so a spied box-size signal of three doubles
// compares equal to `triple(60, 50, 50)` directly.
QList<QVariant> triple(double x, double y, double z)
{
    return {x, y, z};
}

// Reads the three displayed values in x, y, z order, for comparison with `triple`.
QList<QVariant> boxValues(const hxXYZWidget* box)
{
    return triple(box->xValue(), box->yValue(), box->zValue());
}

// Types a new value into the spin box of an editor.
void typeValue(hxDoubleWidget* editor, const QString& text)
{
    // Ctrl+A selects the spin box's current text so that the typed text replaces it rather than
    // being inserted into it. Return then commits the value.
    QDoubleSpinBox* spinBox = editor->findChild<QDoubleSpinBox*>();
    spinBox->setFocus();
    QTest::keyClick(spinBox, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spinBox, text);
    QTest::keyClick(spinBox, Qt::Key_Return);
}

hxDoubleWidget* xEditor(hxXYZWidget* box)
{
    return editorLabelled(box, QStringLiteral("X :"));
}

// Sets the user's locale to one with a decimal comma for as long as it lives,
// in the C library where the system has one, and in Qt.
class CommaLocale
{
public:
    // `setlocale` may overwrite the string it returns on its next call, so the current name is
    // copied into a `QByteArray` before the locale is changed.
    CommaLocale()
        : savedNumeric(std::setlocale(LC_NUMERIC, nullptr))
    {
        // Tries the spellings in turn and stops at the first the C library accepts. If none is
        // accepted, the C locale stays as it was while Qt's default still becomes German.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if (std::setlocale(LC_NUMERIC, name))
                break;
        }
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~CommaLocale()
    {
        // Puts back the saved C-library numeric locale. Qt's default is set to the C locale rather
        // than to whatever it was before.
        std::setlocale(LC_NUMERIC, savedNumeric.constData());
        QLocale::setDefault(QLocale::c());
    }

private:
    QByteArray savedNumeric;
};

} // namespace

// Each private slot is one test, and a slot with a `_data` twin runs once per data row, each run
// with a fresh dialog.
class clxDemoDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void builtAsDescribed();
    void choosingADemoShowsItsPageAndEnablesStop();
    void demoSlotsSelectOnlyOnChange_data();
    void demoSlotsSelectOnlyOnChange();
    void closingHidesAndKeepsTheDemo_data();
    void closingHidesAndKeepsTheDemo();
    void setPlaneIsPassedOn();
    void shapeSelectorSwitchesPages_data();
    void shapeSelectorSwitchesPages();
    void grabObjectWaitsForTheDelay();
    void grabObjectWithoutDelayWaitsForTheEventLoop();
    void bodySelectorsSendZeroBasedIDs();
    void editingABoxSizeSendsAllThree_data();
    void editingABoxSizeSendsAllThree();

    void readsVirtualObjectSettings_data();
    void readsVirtualObjectSettings();
    void readsRealObjectSettings_data();
    void readsRealObjectSettings();
    void readingSendsWhatTheEditorsHold();
    void refusesOtherElements();
    void writesTheShownValues();
    void writtenSettingsReadBack_data();
    void writtenSettingsReadBack();

private:
    // Both are rebuilt by `init` and destroyed by `cleanup` around every test run.
    std::unique_ptr<clxDemoDialog> dialog;
    std::unique_ptr<Controls> controls;
};

// A `QVERIFY` failing in `init` fails the current test before its body runs.
void clxDemoDialogTest::init()
{
    dialog = std::make_unique<clxDemoDialog>();
    controls = std::make_unique<Controls>(dialog.get());
    QVERIFY(controls->complete());
}

// `controls` is reset first, so no `Controls` outlives the widgets it points at.
void clxDemoDialogTest::cleanup()
{
    controls.reset();
    dialog.reset();
}

// Checks the title, the window flags, the selector entries and the editor defaults of a new
// dialog. Items in the body selectors read "1" to "20".
void clxDemoDialogTest::builtAsDescribed()
{
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Demos"));
    const Qt::WindowFlags flags = dialog->windowFlags();
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(!(flags & (Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint)));

    const QStringList demos{"No active demo", "Mirror", "Handling of a virtual object", "Handling of a real object"};
    QCOMPARE(controls->demoSelector->count(), demos.size());
    for (int i = 0; i < demos.size(); ++i)
        QCOMPARE(controls->demoSelector->itemText(i), demos[i]);
    QCOMPARE(controls->demoSelector->currentIndex(), 0);
    // Stop starts enabled even though "No active demo" is selected. It becomes disabled only after
    // a stop, as the next test shows.
    QVERIFY(controls->stop->isEnabled());

    for (QComboBox* shape : {controls->virtualShape, controls->realShape}) {
        QCOMPARE(shape->count(), 2);
        QCOMPARE(shape->itemText(0), QStringLiteral("Box"));
        QCOMPARE(shape->itemText(1), QStringLiteral("Sphere"));
    }
    for (QComboBox* body : {controls->boxBody, controls->sphereBody}) {
        QCOMPARE(body->count(), 20);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(body->itemText(i), QString::number(i + 1));
    }
    for (hxXYZWidget* box : {controls->virtualBox, controls->realBox})
        QCOMPARE(boxValues(box), triple(50, 50, 50));
    QCOMPARE(controls->virtualRadius->value(), 25.0);
    QCOMPARE(controls->realRadius->value(), 25.0);
    QCOMPARE(controls->grabDelay->value(), 0.0);
    QCOMPARE(controls->virtualTolerance->value(), 0.0);

    // Visibility and size are checked after showing, once layouts have been applied.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QVERIFY(controls->virtualTolerance->isHidden());
    QVERIFY(controls->realTolerance->isHidden());
    QCOMPARE(controls->close->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(controls->close->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    // The user cannot resize it, and every page fits.
    QCOMPARE(dialog->minimumSize(), dialog->size());
    QCOMPARE(dialog->maximumSize(), dialog->size());
    // The dialog's size is fixed, so each page's minimum size hint must fit inside the stack's
    // actual size.
    for (int page = 0; page < controls->demoPages->count(); ++page) {
        const QSize needed = controls->demoPages->widget(page)->minimumSizeHint();
        QVERIFY(needed.width() <= controls->demoPages->width());
        QVERIFY(needed.height() <= controls->demoPages->height());
    }
}

// Each change of demo emits `startDemoRequested` exactly once, with the new selector index as its
// argument.
void clxDemoDialogTest::choosingADemoShowsItsPageAndEnablesStop()
{
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QSignalSpy requested(dialog.get(), &clxDemoDialog::startDemoRequested);

    controls->demoSelector->setFocus();
    // Down on the focused selector moves from index 0 to 1, "Mirror", which shows the Set Plane
    // button.
    QTest::keyClick(controls->demoSelector, Qt::Key_Down);
    QCOMPARE(controls->demoSelector->currentText(), QStringLiteral("Mirror"));
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.takeFirst().at(0).toInt(), 1);
    QVERIFY(controls->setPlane->isVisible());
    QVERIFY(controls->stop->isEnabled());

    // Stop returns the selector to index 0, requests demo 0, hides Set Plane and disables itself.
    QTest::mouseClick(controls->stop, Qt::LeftButton);
    QCOMPARE(controls->demoSelector->currentText(), QStringLiteral("No active demo"));
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.takeFirst().at(0).toInt(), 0);
    QVERIFY(!controls->setPlane->isVisible());
    QVERIFY(!controls->stop->isEnabled());

    // A click on the now-disabled Stop button has no effect, so nothing is requested.
    QTest::mouseClick(controls->stop, Qt::LeftButton);
    QCOMPARE(requested.count(), 0);
}

void clxDemoDialogTest::demoSlotsSelectOnlyOnChange_data()
{
    QTest::addColumn<int>("demoID");
    QTest::newRow("mirror") << 1;
    QTest::newRow("virtual object") << 2;
    QTest::newRow("real object") << 3;
}

void clxDemoDialogTest::demoSlotsSelectOnlyOnChange()
{
    // The data rows cover demos 1 to 3, so every start slot is exercised, and each test run ends
    // with a call to `stopDemo`.
    QFETCH(int, demoID);
    // The table is indexed by demo ID: entry 0 is `stopDemo` and entries 1 to 3 are `startDemo1`
    // to `startDemo3`.
    const QList<void (clxDemoDialog::*)()> starts{&clxDemoDialog::stopDemo, &clxDemoDialog::startDemo1,
                                                  &clxDemoDialog::startDemo2, &clxDemoDialog::startDemo3};
    QSignalSpy requested(dialog.get(), &clxDemoDialog::startDemoRequested);

    (dialog.get()->*starts[demoID])();
    QCOMPARE(controls->demoSelector->currentIndex(), demoID);
    QCOMPARE(controls->demoPages->currentIndex(), demoID);
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.takeFirst().at(0).toInt(), demoID);

    (dialog.get()->*starts[demoID])();
    // A second call to the same slot leaves the selection as it was and requests nothing, so
    // requests follow changes only.
    QCOMPARE(requested.count(), 0);

    dialog->stopDemo();
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.takeFirst().at(0).toInt(), 0);
    QCOMPARE(controls->demoPages->currentIndex(), 0);
}

void clxDemoDialogTest::closingHidesAndKeepsTheDemo_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Close button") << false;
    QTest::newRow("Escape key") << true;
}

// With demo 2 active, both the Close button and Escape hide the dialog. The selection stays at 2
// and no demo is requested.
void clxDemoDialogTest::closingHidesAndKeepsTheDemo()
{
    QFETCH(bool, escape);
    dialog->startDemo2();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // The spy is created after `startDemo2`, so that start's own request is not counted.
    QSignalSpy requested(dialog.get(), &clxDemoDialog::startDemoRequested);

    if (escape)
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
    else
        QTest::mouseClick(controls->close, Qt::LeftButton);

    QVERIFY(dialog->isHidden());
    QCOMPARE(controls->demoSelector->currentIndex(), 2);
    QCOMPARE(requested.count(), 0);
}

void clxDemoDialogTest::setPlaneIsPassedOn()
{
    // Set Plane is visible only in the mirror demo, so demo 1 is started before showing.
    dialog->startDemo1();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QSignalSpy clicked(dialog.get(), &clxDemoDialog::demo1SetPlaneClicked);
    QTest::mouseClick(controls->setPlane, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void clxDemoDialogTest::shapeSelectorSwitchesPages_data()
{
    QTest::addColumn<int>("demoID");
    QTest::newRow("virtual object") << 2;
    QTest::newRow("real object") << 3;
}

void clxDemoDialogTest::shapeSelectorSwitchesPages()
{
    // Demo 2 uses the virtual object's controls and `demo2ShapeChanged`, and demo 3 uses the real
    // object's controls and `demo3ShapeChanged`.
    QFETCH(int, demoID);
    const bool virtualObject = demoID == 2;
    QComboBox* shape = virtualObject ? controls->virtualShape : controls->realShape;
    QWidget* box = virtualObject ? controls->virtualBox : controls->realBox;
    QWidget* radius = virtualObject ? controls->virtualRadius : controls->realRadius;
    QSignalSpy changed(dialog.get(), virtualObject ? &clxDemoDialog::demo2ShapeChanged
                                                   : &clxDemoDialog::demo3ShapeChanged);
    // Choosing the demo does not emit the shape signal: the first emission counted below comes
    // from the key press.
    controls->demoSelector->setCurrentIndex(demoID);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QVERIFY(box->isVisible());
    QVERIFY(!radius->isVisible());

    shape->setFocus();
    // Down moves the shape from Box, index 0, to Sphere, index 1. The radius page replaces the box
    // page, and the signal carries 1.
    QTest::keyClick(shape, Qt::Key_Down);
    QCOMPARE(shape->currentText(), QStringLiteral("Sphere"));
    QVERIFY(radius->isVisible());
    QVERIFY(!box->isVisible());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.takeFirst().at(0).toInt(), 1);

    QTest::keyClick(shape, Qt::Key_Up);
    QVERIFY(box->isVisible());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.takeFirst().at(0).toInt(), 0);
}

// The grab signal is emitted only after the typed delay has run out.
void clxDemoDialogTest::grabObjectWaitsForTheDelay()
{
    dialog->startDemo2();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // "1.5" is typed as a user would, which also checks that the editor accepts it as 1.5.
    typeValue(controls->grabDelay, QStringLiteral("1.5"));
    QCOMPARE(controls->grabDelay->value(), 1.5);
    QSignalSpy grabbed(dialog.get(), &clxDemoDialog::demo2GrabObjectClicked);

    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(controls->grab, Qt::LeftButton);
    QVERIFY(grabbed.wait(3000));
    // The bounds allow 10 ms below and 1 s above the 1.5 s delay.
    QVERIFY2(clock.elapsed() >= 1490, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(clock.elapsed() < 2500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(grabbed.count(), 1);
}

// Even with a zero delay, the signal waits for the event loop. A second click does not cancel the
// first, so two emissions arrive.
void clxDemoDialogTest::grabObjectWithoutDelayWaitsForTheEventLoop()
{
    dialog->startDemo2();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QSignalSpy grabbed(dialog.get(), &clxDemoDialog::demo2GrabObjectClicked);

    // Both clicks return before anything is emitted. `QTRY_COMPARE` then spins the event loop
    // until both arrive.
    QTest::mouseClick(controls->grab, Qt::LeftButton);
    QTest::mouseClick(controls->grab, Qt::LeftButton);
    QCOMPARE(grabbed.count(), 0);
    QTRY_COMPARE(grabbed.count(), 2);
}

// The body selectors emit their selected index, which is the shown number minus one.
void clxDemoDialogTest::bodySelectorsSendZeroBasedIDs()
{
    dialog->startDemo3();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QSignalSpy boxID(dialog.get(), &clxDemoDialog::demo3BoxIDChanged);
    QSignalSpy sphereID(dialog.get(), &clxDemoDialog::demo3SphereIDChanged);

    controls->boxBody->setFocus();
    // Typing "5" selects the first item whose text starts with 5, which is "5" at index 4. The
    // signal carries 4.
    QTest::keyClick(controls->boxBody, Qt::Key_5);
    QCOMPARE(controls->boxBody->currentText(), QStringLiteral("5"));
    QCOMPARE(boxID.count(), 1);
    QCOMPARE(boxID.takeFirst().at(0).toInt(), 4);

    // The sphere page is shown first so that its body selector, which is otherwise on a hidden
    // page, can take focus. "7" selects index 6.
    controls->realShape->setCurrentIndex(1);
    controls->sphereBody->setFocus();
    QTest::keyClick(controls->sphereBody, Qt::Key_7);
    QCOMPARE(sphereID.count(), 1);
    QCOMPARE(sphereID.takeFirst().at(0).toInt(), 6);
    QCOMPARE(boxID.count(), 0);
}

void clxDemoDialogTest::editingABoxSizeSendsAllThree_data()
{
    QTest::addColumn<int>("demoID");
    QTest::newRow("virtual object") << 2;
    QTest::newRow("real object") << 3;
}

// Editing one axis of a box emits all three sizes together, and only for the object being edited.
void clxDemoDialogTest::editingABoxSizeSendsAllThree()
{
    QFETCH(int, demoID);
    const bool virtualObject = demoID == 2;
    hxXYZWidget* box = virtualObject ? controls->virtualBox : controls->realBox;
    QSignalSpy changed(dialog.get(), virtualObject ? &clxDemoDialog::demo2BoxSizeChanged
                                                   : &clxDemoDialog::demo3BoxSizeChanged);
    QSignalSpy other(dialog.get(), virtualObject ? &clxDemoDialog::demo3BoxSizeChanged
                                                 : &clxDemoDialog::demo2BoxSizeChanged);
    controls->demoSelector->setCurrentIndex(demoID);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

    // Only X is typed. Y and Z keep their default of 50, and each emission carries all three
    // values.
    typeValue(xEditor(box), QStringLiteral("60"));
    // Typing "60" may also emit for the intermediate "6", so only the last emission is compared.
    QVERIFY(changed.count() >= 1);
    QCOMPARE(changed.last(), triple(60, 50, 50));
    // The other object's box signal must stay silent.
    QCOMPARE(other.count(), 0);
}

// The start values are chosen unlike the defaults, so each row shows whether a value was reset to
// its default, kept or replaced.
void clxDemoDialogTest::readsVirtualObjectSettings_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<double>("delay");
    QTest::addColumn<int>("shape");
    QTest::addColumn<QList<QVariant>>("box");
    QTest::addColumn<double>("radius");

    // Each row starts from 5, 2, Sphere, 10 20 30, 7.
    QTest::newRow("all given") << R"(<DEMO2 TOLERANCE="12.5" GRAB_DELAY="1.5" SHAPE="Box" BOX_SIZE="60 70.25 80" SPHERE_RADIUS="30"/>)"
                               << 12.5 << 1.5 << 0 << triple(60, 70.25, 80) << 30.0;
    // A missing attribute resets its value to a default: tolerance 10, delay 0, Box, 50 50 50,
    // radius 25. The tolerance default differs from the 0 a new dialog shows.
    QTest::newRow("defaults for missing attributes") << "<DEMO2/>" << 10.0 << 0.0 << 0 << triple(50, 50, 50) << 25.0;
    // "box" in lower case does not match "Box" and reads as Sphere, index 1, so the shape name is
    // matched case-sensitively.
    QTest::newRow("shape in lower case") << R"(<DEMO2 SHAPE="box"/>)" << 10.0 << 0.0 << 1 << triple(50, 50, 50) << 25.0;
    QTest::newRow("shape sphere") << R"(<DEMO2 SHAPE="Sphere"/>)" << 10.0 << 0.0 << 1 << triple(50, 50, 50) << 25.0;
    // A box size needs exactly three numbers. Two or four keep the previous 10 20 30 rather than
    // resetting to 50.
    QTest::newRow("box size of two numbers") << R"(<DEMO2 BOX_SIZE="60 70"/>)" << 10.0 << 0.0 << 0 << triple(10, 20, 30) << 25.0;
    QTest::newRow("box size of four numbers") << R"(<DEMO2 BOX_SIZE="60 70 80 90"/>)" << 10.0 << 0.0 << 0 << triple(10, 20, 30) << 25.0;
    // A decimal comma makes the whole box size unreadable, so the previous size is kept.
    QTest::newRow("box size with a decimal comma") << R"(<DEMO2 BOX_SIZE="60,5 70 80"/>)" << 10.0 << 0.0 << 0 << triple(10, 20, 30) << 25.0;
    QTest::newRow("reals that are no numbers read as 0") << R"(<DEMO2 TOLERANCE="much" GRAB_DELAY="soon" SPHERE_RADIUS=""/>)"
                                                         << 0.0 << 0.0 << 0 << triple(50, 50, 50) << 0.0;
    // Non-finite values keep the previous value. "1e999" overflows to infinity, so the radius
    // stays at 7. A valid Sphere is still applied.
    QTest::newRow("values that are not finite")
        << R"(<DEMO2 TOLERANCE="inf" GRAB_DELAY="nan" SHAPE="Sphere" BOX_SIZE="1 inf 3" SPHERE_RADIUS="1e999"/>)"
        << 5.0 << 2.0 << 1 << triple(10, 20, 30) << 7.0;
    // Finite values are clamped to the editors' ranges: 5000 becomes 999, 90 becomes 60, -5
    // becomes 0, 1000 becomes 999 and -1 becomes 0.
    QTest::newRow("values beyond the editors' ranges")
        << R"(<DEMO2 TOLERANCE="5000" GRAB_DELAY="90" BOX_SIZE="-5 1000 40" SPHERE_RADIUS="-1"/>)"
        << 999.0 << 60.0 << 0 << triple(0, 999, 40) << 0.0;
}

// The start element is read first on the same dialog, so kept values can be told apart from
// defaults.
void clxDemoDialogTest::readsVirtualObjectSettings()
{
    QFETCH(QString, xml);
    QFETCH(double, tolerance);
    QFETCH(double, delay);
    QFETCH(int, shape);
    QFETCH(QList<QVariant>, box);
    QFETCH(double, radius);
    // Each element gets its own document, so the start element and the row's element never share
    // one.
    QDomDocument start;
    QVERIFY(dialog->readXMLSettings(parse(
        start, R"(<DEMO2 TOLERANCE="5" GRAB_DELAY="2" SHAPE="Sphere" BOX_SIZE="10 20 30" SPHERE_RADIUS="7"/>)")));

    QDomDocument document;
    QVERIFY(dialog->readXMLSettings(parse(document, xml)));
    QCOMPARE(controls->virtualTolerance->value(), tolerance);
    QCOMPARE(controls->grabDelay->value(), delay);
    QCOMPARE(controls->virtualShape->currentIndex(), shape);
    QCOMPARE(boxValues(controls->virtualBox), box);
    QCOMPARE(controls->virtualRadius->value(), radius);
}

// Body IDs in the XML are one-based body numbers, read into zero-based indices: "20" becomes index
// 19 and "5" becomes index 4.
void clxDemoDialogTest::readsRealObjectSettings_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<int>("shape");
    QTest::addColumn<QList<QVariant>>("box");
    QTest::addColumn<int>("boxBody");
    QTest::addColumn<double>("radius");
    QTest::addColumn<int>("sphereBody");

    // Each row starts from 5, Sphere, 10 20 30, body "3", 7, body "9".
    QTest::newRow("all given")
        << R"(<DEMO3 TOLERANCE="4" SHAPE="Box" BOX_SIZE="60 70 80" BOX_BODY_ID="20" SPHERE_RADIUS="30" SPHERE_BODY_ID="5"/>)"
        << 4.0 << 0 << triple(60, 70, 80) << 19 << 30.0 << 4;
    // Missing body IDs select index 0, body 1.
    QTest::newRow("defaults for missing attributes") << "<DEMO3/>" << 10.0 << 0 << triple(50, 50, 50) << 0 << 25.0 << 0;
    QTest::newRow("shape in lower case") << R"(<DEMO3 SHAPE="sphere"/>)" << 10.0 << 1 << triple(50, 50, 50) << 0 << 25.0 << 0;
    QTest::newRow("box size of two numbers") << R"(<DEMO3 BOX_SIZE="60 70"/>)" << 10.0 << 0 << triple(10, 20, 30) << 0 << 25.0 << 0;
    // IDs outside 1 to 20 keep the previous indices: start "3" gives 2 and start "9" gives 8.
    QTest::newRow("body IDs naming no entry") << R"(<DEMO3 BOX_BODY_ID="0" SPHERE_BODY_ID="21"/>)"
                                              << 10.0 << 0 << triple(50, 50, 50) << 2 << 25.0 << 8;
    // Unreadable or empty IDs are treated like out-of-range ones and keep the previous selection.
    QTest::newRow("body IDs that are no numbers") << R"(<DEMO3 BOX_BODY_ID="one" SPHERE_BODY_ID=""/>)"
                                                  << 10.0 << 0 << triple(50, 50, 50) << 2 << 25.0 << 8;
    // Non-finite reals and a box size containing NaN keep their previous values, while the valid
    // Sphere is applied.
    QTest::newRow("values that are not finite")
        << R"(<DEMO3 TOLERANCE="-inf" SHAPE="Sphere" BOX_SIZE="nan 1 2" SPHERE_RADIUS="inf"/>)"
        << 5.0 << 1 << triple(10, 20, 30) << 0 << 7.0 << 0;
    // Clamping here: -3 becomes 0, 1e6 becomes 999 and 1234 becomes 999.
    QTest::newRow("values beyond the editors' ranges") << R"(<DEMO3 TOLERANCE="-3" BOX_SIZE="1e6 5 5" SPHERE_RADIUS="1234"/>)"
                                                       << 0.0 << 0 << triple(999, 5, 5) << 0 << 999.0 << 0;
}

void clxDemoDialogTest::readsRealObjectSettings()
{
    QFETCH(QString, xml);
    QFETCH(double, tolerance);
    QFETCH(int, shape);
    QFETCH(QList<QVariant>, box);
    QFETCH(int, boxBody);
    QFETCH(double, radius);
    QFETCH(int, sphereBody);
    QDomDocument start;
    QVERIFY(dialog->readXMLSettings(parse(
        start,
        R"(<DEMO3 TOLERANCE="5" SHAPE="Sphere" BOX_SIZE="10 20 30" BOX_BODY_ID="3" SPHERE_RADIUS="7" SPHERE_BODY_ID="9"/>)")));

    QDomDocument document;
    QVERIFY(dialog->readXMLSettings(parse(document, xml)));
    QCOMPARE(controls->realTolerance->value(), tolerance);
    QCOMPARE(controls->realShape->currentIndex(), shape);
    QCOMPARE(boxValues(controls->realBox), box);
    QCOMPARE(controls->boxBody->currentIndex(), boxBody);
    QCOMPARE(controls->realRadius->value(), radius);
    QCOMPARE(controls->sphereBody->currentIndex(), sphereBody);
}

// Restored values reach the canvas through the signals of a user's edit, and
// what they carry is what the editors show.
void clxDemoDialogTest::readingSendsWhatTheEditorsHold()
{
    QSignalSpy tolerance(dialog.get(), &clxDemoDialog::demo2ToleranceChanged);
    QSignalSpy shape(dialog.get(), &clxDemoDialog::demo2ShapeChanged);
    QSignalSpy box(dialog.get(), &clxDemoDialog::demo2BoxSizeChanged);
    QSignalSpy radius(dialog.get(), &clxDemoDialog::demo2SphereRadiusChanged);
    QSignalSpy realRadius(dialog.get(), &clxDemoDialog::demo3SphereRadiusChanged);
    QSignalSpy boxID(dialog.get(), &clxDemoDialog::demo3BoxIDChanged);
    QSignalSpy sphereID(dialog.get(), &clxDemoDialog::demo3SphereIDChanged);

    QDomDocument document;
    // The values are first fitted to the editors: 12.3456 becomes 12.35, the box 1500 -2 40.004
    // becomes 999 0 40, and 25.126 becomes 25.13.
    QVERIFY(dialog->readXMLSettings(
        parse(document, R"(<DEMO2 TOLERANCE="12.3456" SHAPE="Sphere" BOX_SIZE="1500 -2 40.004" SPHERE_RADIUS="25.126"/>)")));
    // The sphere ID is missing and resolves to index 0, which it already was. Hence no
    // `demo3SphereIDChanged`: signals follow changes only.
    QVERIFY(dialog->readXMLSettings(parse(document, R"(<DEMO3 BOX_BODY_ID="5" SPHERE_RADIUS="2000"/>)")));

    QCOMPARE(tolerance.count(), 1);
    // The emitted tolerance is the rounded two-decimal value, not the raw 12.3456.
    QCOMPARE(tolerance.at(0).at(0).toDouble(), 12.35);
    QCOMPARE(shape.count(), 1);
    QCOMPARE(shape.at(0).at(0).toInt(), 1);
    QCOMPARE(box.count(), 1);
    // The box signal fires once for all three changed values, carrying the clamped and rounded
    // numbers.
    QCOMPARE(box.at(0), triple(999, 0, 40));
    QCOMPARE(radius.count(), 1);
    QCOMPARE(radius.at(0).at(0).toDouble(), 25.13);
    QCOMPARE(controls->virtualRadius->value(), 25.13);
    QCOMPARE(realRadius.count(), 1);
    QCOMPARE(realRadius.at(0).at(0).toDouble(), 999.0);
    QCOMPARE(boxID.count(), 1);
    QCOMPARE(boxID.at(0).at(0).toInt(), 4);
    QCOMPARE(sphereID.count(), 0);
}

// An element with another tag, including a lower-case "demo2", or a null element is refused with
// false, and nothing is applied.
void clxDemoDialogTest::refusesOtherElements()
{
    QSignalSpy tolerance(dialog.get(), &clxDemoDialog::demo2ToleranceChanged);
    QDomDocument document;
    for (const char* xml : {"<DEMO1/>", "<WINDOW/>", "<demo2/>"})
        QVERIFY(!dialog->readXMLSettings(parse(document, QString::fromLatin1(xml))));
    // Refusal is checked through the tolerance signal, which a read applying any values would be
    // expected to fire.
    QVERIFY(!dialog->readXMLSettings(QDomElement()));
    QCOMPARE(tolerance.count(), 0);
}

// `written` returns a map from element tag to attribute name to text. The checks below show
// numbers written without trailing zeros.
void clxDemoDialogTest::writesTheShownValues()
{
    using Attributes = QMap<QString, QString>;
    // A new dialog writes body IDs as "1", its index 0 plus one, and sizes as "50", not "50.0".
    QCOMPARE(written(*dialog),
             (QMap<QString, Attributes>{
                 {"DEMO2",
                  Attributes{{"TOLERANCE", "0"}, {"GRAB_DELAY", "0"}, {"SHAPE", "Box"}, {"BOX_SIZE", "50 50 50"},
                             {"SPHERE_RADIUS", "25"}}},
                 {"DEMO3",
                  Attributes{{"TOLERANCE", "0"}, {"SHAPE", "Box"}, {"BOX_SIZE", "50 50 50"}, {"BOX_BODY_ID", "1"},
                             {"SPHERE_RADIUS", "25"}, {"SPHERE_BODY_ID", "1"}}}}));

    // Controls are set directly, without typing; the written values must still follow what the
    // controls show.
    controls->virtualShape->setCurrentIndex(1);
    controls->virtualBox->setValues(12.5, 0.25, 999);
    controls->grabDelay->setValue(1.5);
    controls->sphereBody->setCurrentIndex(2);
    controls->realRadius->setValue(123.45);
    const auto attributes = written(*dialog);
    QCOMPARE(attributes["DEMO2"]["SHAPE"], QStringLiteral("Sphere"));
    QCOMPARE(attributes["DEMO2"]["BOX_SIZE"], QStringLiteral("12.5 0.25 999"));
    QCOMPARE(attributes["DEMO2"]["GRAB_DELAY"], QStringLiteral("1.5"));
    // Sphere body index 2 is written as "3".
    QCOMPARE(attributes["DEMO3"]["SPHERE_BODY_ID"], QStringLiteral("3"));
    QCOMPARE(attributes["DEMO3"]["SPHERE_RADIUS"], QStringLiteral("123.45"));
}

// The same XML is used in both rows. Its fractional values make any locale-dependent decimal
// separator show up as a mismatch.
void clxDemoDialogTest::writtenSettingsReadBack_data()
{
    QTest::addColumn<bool>("commaLocale");
    QTest::addColumn<QString>("demo2");
    QTest::addColumn<QString>("demo3");
    const QString demo2 =
        R"(<DEMO2 TOLERANCE="12.5" GRAB_DELAY="0.75" SHAPE="Sphere" BOX_SIZE="0.5 12.25 3" SPHERE_RADIUS="30.5"/>)";
    const QString demo3 =
        R"(<DEMO3 TOLERANCE="7.5" SHAPE="Sphere" BOX_SIZE="1.5 2 999" BOX_BODY_ID="3" SPHERE_RADIUS="0.25" SPHERE_BODY_ID="17"/>)";
    // The comma row makes both the C library and Qt default to German, whose decimal separator is
    // a comma.
    QTest::newRow("C locale") << false << demo2 << demo3;
    QTest::newRow("decimal comma locale") << true << demo2 << demo3;
}

// Checks that every given attribute is written back character for character, then round-trips
// through `writeXMLSettings` into a second dialog.
void clxDemoDialogTest::writtenSettingsReadBack()
{
    QFETCH(bool, commaLocale);
    QFETCH(QString, demo2);
    QFETCH(QString, demo3);
    // The guard is optional but lives until the test returns, so reading and writing both happen
    // under the chosen locale.
    std::unique_ptr<CommaLocale> locale;
    if (commaLocale)
        locale = std::make_unique<CommaLocale>();

    clxDemoDialog first;
    QDomDocument document;
    QVERIFY(first.readXMLSettings(parse(document, demo2)));
    QVERIFY(first.readXMLSettings(parse(document, demo3)));
    // Only attributes given in the XML are compared, so any extra attribute written would not fail
    // this loop.
    const auto attributes = written(first);
    for (const QString& xml : {demo2, demo3}) {
        const QDomElement given = parse(document, xml);
        const QDomNamedNodeMap map = given.attributes();
        for (int i = 0; i < map.count(); ++i)
            QCOMPARE(attributes[given.tagName()][map.item(i).nodeName()], map.item(i).nodeValue());
    }

    // The root element is created by `saved` but never appended to it. Only its children are read
    // back.
    QDomDocument saved;
    QDomElement root = saved.createElement(QStringLiteral("CHIROLUX"));
    first.writeXMLSettings(saved, root);
    clxDemoDialog second;
    // Every child element written must be accepted by the second dialog.
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        QVERIFY(second.readXMLSettings(e));
    QCOMPARE(written(second), attributes);
}

// `QTEST_MAIN` creates the application object and runs the slots. The `.moc` include supplies the
// meta-object for the `Q_OBJECT` class defined in this file.
QTEST_MAIN(clxDemoDialogTest)
#include "tst_clxDemoDialog.moc"
