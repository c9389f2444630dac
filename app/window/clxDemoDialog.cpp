/*
 * Builds the demo dialog's widgets and relays their changes as signals. The demo selector drives
 * the page stack, startDemoRequested and the stop button together; each demo page's editors feed
 * their own demo2 or demo3 signals. The public startDemo and stopDemo slots only move the
 * selector, so every way of starting a demo goes through the same signals. Preferences are written
 * from the editors' current values into DEMO2 and DEMO3 elements and read back by setting those
 * editors, so reading re-emits the usual signals. The helpers in the anonymous namespace build
 * editors and parse single attributes; a helper that cannot read its attribute leaves its widget
 * unchanged.
 */
#include "clxDemoDialog.h"

#include "hxDoubleWidget.h"
#include "hxPreferenceFormat.h"
#include "hxXYZWidget.h"

#include <QComboBox>
#include <QDomDocument>
#include <QDomElement>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Sizes and radii in millimetres, the grab delay in seconds.
const double maximumLength = 999.0;
const double maximumDelay = 60.0;
// The number of entries in each body selector.
const int bodyCount = 20;

// An editor limited to 0 through maximum, labelled and preset, with no signal connected yet.
hxDoubleWidget* createEditor(QWidget* parent, double maximum, const QString& label, double value)
{
    hxDoubleWidget* editor = new hxDoubleWidget(parent, HX_SPINBOX_ONLY, 0.0, maximum, false);
    editor->setLabel(label);
    editor->setValue(value);
    return editor;
}

// The preset of 50 on each axis matches the "50 50 50" default that readBoxSize falls back to.
hxXYZWidget* createBoxSizeEditor(QWidget* parent)
{
    hxXYZWidget* editor = new hxXYZWidget(parent, HX_SPINBOX_ONLY, 0.0, maximumLength, false);
    editor->setValues(50.0, 50.0, 50.0);
    return editor;
}

// Never placed in a layout and kept hidden, yet its value is still written, read back and relayed
// through its valueChanged connection.
hxDoubleWidget* createToleranceEditor(QWidget* parent)
{
    hxDoubleWidget* editor = new hxDoubleWidget(parent, HX_SPINBOX_ONLY, 0.0, maximumLength, false);
    editor->hide();
    return editor;
}

// A row of widgets side by side, without a margin of its own.
QWidget* createRow(QWidget* parent, const QList<QWidget*>& widgets)
{
    QWidget* row = new QWidget(parent);
    QHBoxLayout* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets) {
        // Widgets built without a parent, such as the labels and the grab button, take the row as
        // their parent here.
        widget->setParent(row);
        layout->addWidget(widget);
    }
    return row;
}

QComboBox* createSelector(QWidget* parent, const QStringList& entries)
{
    QComboBox* selector = new QComboBox(parent);
    selector->addItems(entries);
    return selector;
}

// Entry i stands for body ID i and shows i + 1.
QComboBox* createBodySelector(QWidget* parent)
{
    QStringList entries;
    // Example: the first entry, index 0, reads "1" and the twentieth reads "20".
    for (int id = 1; id <= bodyCount; ++id)
        entries << QString::number(id);
    return createSelector(parent, entries);
}

QString attribute(const QDomElement& element, const char* name, const char* defaultValue)
{
    // A missing attribute yields the default text, which then goes through the same parsing as
    // stored text.
    return element.attribute(QLatin1String(name), QLatin1String(defaultValue));
}

// An editor passes on the value it is given, while its spin box limits it
// to the range and rounds it to the decimals it shows and saves. The editor
// is therefore first given the value with its signal blocked, to learn what
// it shows, and only that is passed on to the canvas.
void readReal(const QDomElement& element, const char* name, const char* defaultValue, hxDoubleWidget* editor)
{
    double value = 0.0;
    // Unparsable text leaves the editor, and so the canvas, untouched.
    if (!hxPreferenceFormat::parseReal(attribute(element, name, defaultValue), &value))
        return;
    const double previous = editor->value();
    double shown = previous;
    {
        const QSignalBlocker blocker(editor);
        editor->setValue(value);
        shown = editor->value();
        // Example: a stored radius of 1200 shows as 999. Putting the previous value back while the
        // signal is still blocked means the final unblocked setValue is the only one the canvas
        // hears of, and it carries 999.
        editor->setValue(previous);
    }
    editor->setValue(shown);
}

// Shapes are stored as the selector's text; other texts leave it unchanged.
void readShape(const QDomElement& element, QComboBox* selector)
{
    // A missing SHAPE reads as Box.
    const QString shape = attribute(element, "SHAPE", "Box");
    if (shape == QLatin1String("Box"))
        selector->setCurrentIndex(0);
    else if (shape == QLatin1String("Sphere"))
        selector->setCurrentIndex(1);
}

void readBoxSize(const QDomElement& element, hxXYZWidget* editor)
{
    const QVector<double> size =
        hxPreferenceFormat::parseNumbers(attribute(element, "BOX_SIZE", "50 50 50"), 3);
    // Anything other than three numbers leaves the editor as it was. Each axis is bounded to 0
    // through 999 on its own, so "2000 10 -5" becomes 999, 10 and 0.
    if (size.size() == 3)
        editor->setValues(qBound(0.0, size[0], maximumLength), qBound(0.0, size[1], maximumLength),
                          qBound(0.0, size[2], maximumLength));
}

// A number that names no entry would leave the selector without a body and
// hand the canvas an index of -1, so it is not applied.
void readBodyID(const QDomElement& element, const char* name, QComboBox* selector)
{
    const int index = hxPreferenceFormat::parseIndex(attribute(element, name, "1"), selector->count());
    // The parser is given the selector's entry count, and a negative index marks text that names
    // no entry.
    if (index >= 0)
        selector->setCurrentIndex(index);
}

QString boxSizeText(const hxXYZWidget* editor)
{
    // Written in the same three-number form that readBoxSize parses back.
    return hxPreferenceFormat::formatNumbers({editor->xValue(), editor->yValue(), editor->zValue()});
}

} // namespace

clxDemoDialog::clxDemoDialog(QWidget* parent)
    : QDialog(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("Demos"));

    QVBoxLayout* dialogLayout = new QVBoxLayout(this);

    QFrame* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    QVBoxLayout* frameLayout = new QVBoxLayout(frame);
    dialogLayout->addWidget(frame);

    QGroupBox* demoGroup = new QGroupBox(tr("Demo"), frame);
    QGridLayout* demoLayout = new QGridLayout(demoGroup);
    // The entry index is the demo ID, 0 to 3, in the same order as the pages added to demoPages
    // below.
    demoSelector = createSelector(demoGroup, {tr("No active demo"), tr("Mirror"), tr("Handling of a virtual object"),
                                              tr("Handling of a real object")});
    demoLayout->addWidget(demoSelector, 0, 0);
    stopButton = new QPushButton(tr("Stop demo"), demoGroup);
    demoLayout->addWidget(stopButton, 0, 1);
    frameLayout->addWidget(demoGroup);

    demoPages = new QStackedWidget(frame);
    // A blank page for index 0, when no demo is running.
    demoPages->addWidget(new QWidget(demoPages));
    demoPages->addWidget(createMirrorPage());
    demoPages->addWidget(createVirtualObjectPage());
    demoPages->addWidget(createRealObjectPage());
    frameLayout->addWidget(demoPages);

    QHBoxLayout* bottomLayout = new QHBoxLayout();
    bottomLayout->setSpacing(6);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    closeButton = new QPushButton(tr("Close"), this);
    closeButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    bottomLayout->addWidget(closeButton);
    dialogLayout->addLayout(bottomLayout);

    // The values set while building stay unannounced: the receivers start
    // from the same ones.
    connectWidgets();

    // The stacked widgets are as large as their largest page, so no page
    // needs more room than the dialog has.
    adjustSize();
    // Fixed at the size the largest page needs, so switching pages never resizes the dialog.
    setFixedSize(size());
}

QWidget* clxDemoDialog::createMirrorPage()
{
    QGroupBox* page = new QGroupBox(tr("Mirror demo"), demoPages);
    QVBoxLayout* layout = new QVBoxLayout(page);
    setPlaneButton = new QPushButton(tr("Define mirror plane"), page);
    layout->addWidget(setPlaneButton);
    return page;
}

QWidget* clxDemoDialog::createVirtualObjectPage()
{
    QGroupBox* page = new QGroupBox(tr("Virtual object demo"), demoPages);
    QVBoxLayout* layout = new QVBoxLayout(page);

    // Created before the visible rows but kept out of the layout; see createToleranceEditor.
    demo2Tolerance = createToleranceEditor(page);

    demo2Shape = createSelector(page, {tr("Box"), tr("Sphere")});
    layout->addWidget(createRow(page, {new QLabel(tr("Shape :")), demo2Shape}));

    demo2ShapePages = new QStackedWidget(page);
    // Page 0 is the box and page 1 the sphere, matching the entries of the shape selector, whose
    // index picks the page.
    demo2BoxSize = createBoxSizeEditor(demo2ShapePages);
    demo2ShapePages->addWidget(demo2BoxSize);
    demo2SphereRadius = createEditor(demo2ShapePages, maximumLength, tr("Radius :"), 25.0);
    demo2ShapePages->addWidget(demo2SphereRadius);
    layout->addWidget(demo2ShapePages);

    demo2GrabDelay = createEditor(page, maximumDelay, tr("Delay :"), 0.0);
    // Built without a parent; createRow gives it one.
    grabButton = new QPushButton(tr("Grab object"));
    layout->addWidget(createRow(page, {demo2GrabDelay, grabButton}));
    return page;
}

QWidget* clxDemoDialog::createRealObjectPage()
{
    QGroupBox* page = new QGroupBox(tr("Real object demo"), demoPages);
    QVBoxLayout* layout = new QVBoxLayout(page);

    demo3Tolerance = createToleranceEditor(page);

    demo3Shape = createSelector(page, {tr("Box"), tr("Sphere")});
    layout->addWidget(createRow(page, {new QLabel(tr("Shape :")), demo3Shape}));

    demo3ShapePages = new QStackedWidget(page);
    // Each call adds one page, so calling it for the box first and then the sphere keeps page
    // indices equal to the shape selector's entries.
    const auto createShapePage = [this](QComboBox* bodySelector, QWidget* sizeEditor) {
        QWidget* shapePage = new QWidget(demo3ShapePages);
        QVBoxLayout* shapeLayout = new QVBoxLayout(shapePage);
        shapeLayout->setContentsMargins(0, 0, 0, 0);
        shapeLayout->addWidget(createRow(shapePage, {new QLabel(tr("BodyID :")), bodySelector}));
        sizeEditor->setParent(shapePage);
        shapeLayout->addWidget(sizeEditor);
        demo3ShapePages->addWidget(shapePage);
    };
    demo3BoxBody = createBodySelector(demo3ShapePages);
    demo3BoxSize = createBoxSizeEditor(demo3ShapePages);
    createShapePage(demo3BoxBody, demo3BoxSize);
    demo3SphereBody = createBodySelector(demo3ShapePages);
    demo3SphereRadius = createEditor(demo3ShapePages, maximumLength, tr("Radius :"), 25.0);
    createShapePage(demo3SphereBody, demo3SphereRadius);
    layout->addWidget(demo3ShapePages);
    return page;
}

void clxDemoDialog::connectWidgets()
{
    // currentIndexChanged is overloaded, so the int version is picked explicitly.
    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);

    connect(closeButton, &QPushButton::clicked, this, &clxDemoDialog::close);
    // Within one thread, slots run in the order they were connected: the page switches first, then
    // the demo is announced, then the stop button is updated.
    connect(demoSelector, indexChanged, demoPages, &QStackedWidget::setCurrentIndex);
    connect(demoSelector, indexChanged, this, &clxDemoDialog::startDemoRequested);
    connect(demoSelector, indexChanged, this, &clxDemoDialog::startDemo);
    connect(stopButton, &QPushButton::clicked, this, &clxDemoDialog::stopDemo);
    connect(setPlaneButton, &QPushButton::clicked, this, &clxDemoDialog::demo1SetPlaneClicked);

    connect(demo2Shape, indexChanged, demo2ShapePages, &QStackedWidget::setCurrentIndex);
    connect(demo2Shape, indexChanged, this, &clxDemoDialog::demo2ShapeChanged);
    // Editor signals pass straight on as the dialog's own, so their values reach the canvas
    // unchanged.
    connect(demo2BoxSize, &hxXYZWidget::valueChanged, this, &clxDemoDialog::demo2BoxSizeChanged);
    connect(demo2SphereRadius, &hxDoubleWidget::valueChanged, this, &clxDemoDialog::demo2SphereRadiusChanged);
    connect(demo2Tolerance, &hxDoubleWidget::valueChanged, this, &clxDemoDialog::demo2ToleranceChanged);
    connect(grabButton, &QPushButton::clicked, this, &clxDemoDialog::demo2GrabObject);

    connect(demo3Shape, indexChanged, demo3ShapePages, &QStackedWidget::setCurrentIndex);
    connect(demo3Shape, indexChanged, this, &clxDemoDialog::demo3ShapeChanged);
    connect(demo3BoxSize, &hxXYZWidget::valueChanged, this, &clxDemoDialog::demo3BoxSizeChanged);
    connect(demo3SphereRadius, &hxDoubleWidget::valueChanged, this, &clxDemoDialog::demo3SphereRadiusChanged);
    connect(demo3Tolerance, &hxDoubleWidget::valueChanged, this, &clxDemoDialog::demo3ToleranceChanged);
    connect(demo3BoxBody, indexChanged, this, &clxDemoDialog::demo3BoxIDChanged);
    connect(demo3SphereBody, indexChanged, this, &clxDemoDialog::demo3SphereIDChanged);
}

void clxDemoDialog::startDemo1()
{
    // QComboBox emits only when the index actually changes, so starting the demo that is already
    // running announces nothing.
    demoSelector->setCurrentIndex(1);
}

void clxDemoDialog::startDemo2()
{
    demoSelector->setCurrentIndex(2);
}

void clxDemoDialog::startDemo3()
{
    demoSelector->setCurrentIndex(3);
}

void clxDemoDialog::stopDemo()
{
    demoSelector->setCurrentIndex(0);
}

void clxDemoDialog::startDemo(int demoID)
{
    // Only demos 1 to 3 can be stopped; index 0 means none is running.
    stopButton->setEnabled(demoID > 0);
}

void clxDemoDialog::demo2GrabObject()
{
    // One timer per click: every click places the object once.
    const int delay = static_cast<int>(demo2GrabDelay->value() * 1000.0);
    // Bound to this, so a pending grab is dropped if the dialog is destroyed first.
    QTimer::singleShot(delay, this, &clxDemoDialog::demo2GrabObjectClicked);
}

void clxDemoDialog::writeXMLSettings(QDomDocument& document, QDomElement& parent) const
{
    QDomElement demo2 = document.createElement(QStringLiteral("DEMO2"));
    demo2.setAttribute(QStringLiteral("TOLERANCE"), hxPreferenceFormat::formatReal(demo2Tolerance->value()));
    demo2.setAttribute(QStringLiteral("GRAB_DELAY"), hxPreferenceFormat::formatReal(demo2GrabDelay->value()));
    // The shape is stored as the selector's text, which is what readShape compares against.
    demo2.setAttribute(QStringLiteral("SHAPE"), demo2Shape->currentText());
    demo2.setAttribute(QStringLiteral("BOX_SIZE"), boxSizeText(demo2BoxSize));
    demo2.setAttribute(QStringLiteral("SPHERE_RADIUS"), hxPreferenceFormat::formatReal(demo2SphereRadius->value()));
    parent.appendChild(demo2);

    QDomElement demo3 = document.createElement(QStringLiteral("DEMO3"));
    demo3.setAttribute(QStringLiteral("TOLERANCE"), hxPreferenceFormat::formatReal(demo3Tolerance->value()));
    demo3.setAttribute(QStringLiteral("SHAPE"), demo3Shape->currentText());
    demo3.setAttribute(QStringLiteral("BOX_SIZE"), boxSizeText(demo3BoxSize));
    // Stored as the entry's text, not its index.
    demo3.setAttribute(QStringLiteral("BOX_BODY_ID"), demo3BoxBody->currentText());
    demo3.setAttribute(QStringLiteral("SPHERE_RADIUS"), hxPreferenceFormat::formatReal(demo3SphereRadius->value()));
    demo3.setAttribute(QStringLiteral("SPHERE_BODY_ID"), demo3SphereBody->currentText());
    parent.appendChild(demo3);
}

bool clxDemoDialog::readXMLSettings(const QDomElement& element)
{
    // Other tags are left for other readers, signalled by returning false.
    if (element.tagName() == QLatin1String("DEMO2"))
        readVirtualObjectSettings(element);
    else if (element.tagName() == QLatin1String("DEMO3"))
        readRealObjectSettings(element);
    else
        return false;
    return true;
}

void clxDemoDialog::readVirtualObjectSettings(const QDomElement& element)
{
    // Each default applies only when its attribute is missing.
    readReal(element, "TOLERANCE", "10.0", demo2Tolerance);
    readReal(element, "GRAB_DELAY", "0.0", demo2GrabDelay);
    readShape(element, demo2Shape);
    readBoxSize(element, demo2BoxSize);
    readReal(element, "SPHERE_RADIUS", "25", demo2SphereRadius);
}

void clxDemoDialog::readRealObjectSettings(const QDomElement& element)
{
    readReal(element, "TOLERANCE", "10.0", demo3Tolerance);
    readShape(element, demo3Shape);
    readBoxSize(element, demo3BoxSize);
    // An ID that names no entry leaves the body selector at its current body.
    readBodyID(element, "BOX_BODY_ID", demo3BoxBody);
    readReal(element, "SPHERE_RADIUS", "25", demo3SphereRadius);
    readBodyID(element, "SPHERE_BODY_ID", demo3SphereBody);
}
