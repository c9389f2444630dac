// The preferences file as the main window reads and writes it, with real
// windows and real files in a settings directory of its own: what a first
// run writes, what hand-written elements restore, a round trip of every
// stored setting, files refused before parsing, and saves that fail without
// harming the previous file.

#include "clxGLCanvas.h"
#include "clxPreferencesFile.h"
#include "clxTargetKind.h"
#include "clxWindow.h"
#include "hxDoubleWidget.h"
#include "hxGLCanvas.h"
#include "hxNVConnectionDialog.h"
#include "hxNorva.h"
#include "hxQuaternion.h"
#include "testWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDomDocument>
#include <QDoubleSpinBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <csignal>
#include <memory>

#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using Attributes = QMap<QString, QString>;
// Lets the maps of attributes and the matrices serve as QFETCH columns.
Q_DECLARE_METATYPE(Attributes)
Q_DECLARE_METATYPE(hxMatrix)

namespace {

// Every element the window writes, in the order it writes them, with the
// attributes each carries.
const QList<QPair<QString, QStringList>> writtenElements = {
    {"SERVER", {"DATAPORT", "TACTILE", "CONTROLLERIP", "OSC", "OSCADDRESS"}},
    {"COG_MARKERS", {"SHOW"}},
    {"ORIGIN", {"SHOW", "DOTTED", "DOTTED_FACTOR"}},
    {"WINDOW", {"WIDTH", "HEIGHT"}},
    {"SHOW_CS", {"DEMO", "HAND", "FINGERS"}},
    {"SHOW_TARGETS", {"BODIES", "SKYRODS", "TOOLS", "MARKERS"}},
    {"TRACKING_TABLE", {"SHOW"}},
    {"GLOVE", {"ID", "SETVIEW_DELAY"}},
    {"DEMO1", {"MIRROR_ORIENTATION", "MIRROR_POSITION"}},
    {"DEMO2", {"TOLERANCE", "GRAB_DELAY", "SHAPE", "BOX_SIZE", "SPHERE_RADIUS"}},
    {"DEMO3", {"TOLERANCE", "SHAPE", "BOX_SIZE", "BOX_BODY_ID", "SPHERE_RADIUS", "SPHERE_BODY_ID"}},
};

// Keyed by name in a QMap, so the keys come sorted. That is why the first-run test sorts the
// expected names before comparing. A null element gives an empty map.
Attributes attributesOf(const QDomElement& element)
{
    Attributes attributes;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i)
        attributes.insert(map.item(i).nodeName(), map.item(i).nodeValue());
    return attributes;
}

// One element's attributes in a stable order, for messages that show them.
QString describe(const QDomDocument& document, const QString& tag)
{
    QStringList texts;
    const Attributes attributes = attributesOf(document.documentElement().firstChildElement(tag));
    for (auto it = attributes.begin(); it != attributes.end(); ++it)
        texts << it.key() + QLatin1Char('=') + it.value();
    return tag + QLatin1Char(' ') + texts.join(QLatin1Char(' '));
}

// The settings of the demo dialog's editors and selectors in the order the
// dialog builds them; the demo selection itself is not stored.
QVariantList demoDialogValues(QWidget* dialog)
{
    // Editors first, then selectors. The demo selector is skipped because its selection is not
    // stored, and it would differ after a restart.
    QVariantList values;
    for (hxDoubleWidget* editor : dialog->findChildren<hxDoubleWidget*>())
        values << editor->value();
    for (QComboBox* selector : dialog->findChildren<QComboBox*>()) {
        if (selector->findText(QStringLiteral("No active demo")) < 0)
            values << selector->currentIndex();
    }
    return values;
}

// Half turn about x: a right hand's mirror faces away from its palm.
hxMatrix mirrorOf(const hxQuaternion& handOrientation, bool rightHand)
{
    // Every row shares the position (100, 200, 150), so only the orientation and hand differ.
    hxMatrix mirror = handOrientation.toMatrix();
    if (rightHand)
        mirror = mirror * hxQuaternion(180.0, hxVector(1.0, 0.0, 0.0)).toMatrix();
    mirror.setColumn(3, hxVector(100.0, 200.0, 150.0), 1.0);
    return mirror;
}

// A preferences file of exactly the given size that selects hand 7, padded
// with white space inside the root.
QByteArray paddedTo(qint64 size)
{
    // The head is 25 bytes and the tail 11. For a size of 100 the padding is 100 - 25 - 11 = 64
    // spaces, which keeps the GLOVE element readable at any size.
    const QByteArray head = R"(<CHIROLUX><GLOVE ID="7"/>)";
    const QByteArray tail = "</CHIROLUX>";
    return head + QByteArray(int(size) - head.size() - tail.size(), ' ') + tail;
}

// Nested once per level, in tags as short as they come.
QByteArray nested(int depth)
{
    // A depth of 3 gives <CHIROLUX><a><a><a></a></a></a></CHIROLUX>.
    return "<CHIROLUX>" + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth) + "</CHIROLUX>";
}

// The user a superuser's child process becomes to meet the permissions of
// the file system, found before the fork: looking a user up after it could
// wait for a lock that another thread of this process held.
struct Unprivileged
{
    // These values stay when no user named "nobody" is found.
    uid_t uid = 65534;
    gid_t gid = 65534;

    Unprivileged()
    {
        if (const passwd* nobody = getpwnam("nobody")) {
            uid = nobody->pw_uid;
            gid = nobody->pw_gid;
        }
    }

    // Groups are dropped before the user, because once setuid gives up the superuser the process
    // can no longer change its groups. The chain stops at the first call that fails.
    bool become() const { return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0; }
};

} // namespace

class clxPreferencesTest : public QObject
{
    Q_OBJECT

public:
    static void initMain()
    {
        hxGLCanvas::setDefaultFormat();
        // Test mode points AppDataLocation below a ".qttest" folder, so the user's own preferences
        // are never touched.
        QStandardPaths::setTestModeEnabled(true);
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstRunWritesEveryElement();
    void wrongRootIsIgnored();
    void restoredElementsAreSavedAgain_data();
    void restoredElementsAreSavedAgain();
    void restoredOriginChecksTheWorldBox();
    void restoredWindowSizeStaysOnTheScreen_data();
    void restoredWindowSizeStaysOnTheScreen();
    void fullScreenSizeIsStored();
    void everySettingSurvivesARestart();
    void mirrorSurvivesARestart_data();
    void mirrorSurvivesARestart();
    void savedViewSurvivesARestart();
    void demoDialogPlaceSurvivesARestart_data();
    void demoDialogPlaceSurvivesARestart();
    void storedDemoDialogPlaceIsUsedOnScreen_data();
    void storedDemoDialogPlaceIsUsedOnScreen();
    void targetTogglesSurviveARestart();
    void unusableSavedViewsAreLeftOut_data();
    void unusableSavedViewsAreLeftOut();
    void refusedFileIsKeptAside_data();
    void refusedFileIsKeptAside();
    void fifoInPlaceOfThePreferencesIsNeverOpened();
    void fileOfTheLargestSizeIsRead();
    void earlierRefusedFilesAreNeverReplaced();
    void failedSaveKeepsThePreviousFile_data();
    void failedSaveKeepsThePreviousFile();
    void noSettingsLocationWritesNothing();

private:
    // The path where the window reads and writes the preferences, inside the test's settings
    // directory.
    QString currentPath() const { return clxPreferencesFile::currentPath(settingsDirectory); }
    // How the status bar names a file kept aside: its name and its folder.
    QString keptAs(const char* name) const
    {
        return QStringLiteral(" %1 in %2.").arg(QLatin1String(name),
                                                 QDir::toNativeSeparators(QFileInfo(currentPath()).absolutePath()));
    }
    // Creates the config folder and writes `text` as the whole preferences file. A failing check
    // here ends only this helper, with the failure already recorded.
    void writeCurrent(const QByteArray& text) const;
    // Returns the window even when it was not exposed, with only a warning, so the calling test
    // goes on.
    std::unique_ptr<clxWindow> openWindow() const;
    // Closes the window as the user does; false when that saved no file.
    bool closeAndRead(clxWindow* window, QDomDocument* saved) const;
    template <typename T>
    static T* child(clxWindow* window, const char* name) { return namedChild<T>(window, QString::fromLatin1(name)); }

    // Removed recursively before and after each test, so the whole folder belongs to the tests
    // alone.
    QString settingsDirectory;
};

void clxPreferencesTest::initTestCase()
{
    Q_INIT_RESOURCE(images);
    settingsDirectory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // init deletes this folder, so it must be the test-mode location and never the real one.
    QVERIFY(settingsDirectory.contains(QLatin1String(".qttest")));
    // A first run here must find no seed file beside the program.
    QVERIFY(!QFile::exists(clxPreferencesFile::defaultPath()));
}

void clxPreferencesTest::init()
{
    QVERIFY(QDir(settingsDirectory).removeRecursively());
}

void clxPreferencesTest::cleanup()
{
    QDir(settingsDirectory).removeRecursively();
}

void clxPreferencesTest::writeCurrent(const QByteArray& text) const
{
    QVERIFY(QDir().mkpath(settingsDirectory + QStringLiteral("/config")));
    QFile file(currentPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), qint64(text.size()));
}

std::unique_ptr<clxWindow> clxPreferencesTest::openWindow() const
{
    std::unique_ptr<clxWindow> window(new clxWindow);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("window not exposed");
    return window;
}

// Closing the window is what saves the file. The result is false when the file is missing, not
// XML, or has another root.
bool clxPreferencesTest::closeAndRead(clxWindow* window, QDomDocument* saved) const
{
    window->close();
    QFile file(currentPath());
    return file.open(QIODevice::ReadOnly) && saved->setContent(&file)
           && saved->documentElement().tagName() == QLatin1String("CHIROLUX");
}

void clxPreferencesTest::firstRunWritesEveryElement()
{
    std::unique_ptr<clxWindow> window = openWindow();
    QCOMPARE(window->findChild<QComboBox*>(QStringLiteral("handIDComboBox"))->currentIndex(), 0);
    QVERIFY(!child<QCheckBox>(window.get(), "showDemoCSCheckBox")->isChecked());
    // Opening writes nothing; the folder appears only when the window closes.
    QVERIFY(!QDir(settingsDirectory).exists());

    QDomDocument saved;
    QVERIFY(closeAndRead(window.get(), &saved));

    // Walks the saved elements in file order, matching writtenElements one to one.
    QDomElement element = saved.documentElement().firstChildElement();
    for (const auto& expected : writtenElements) {
        QCOMPARE(element.tagName(), expected.first);
        QStringList names = attributesOf(element).keys();
        QStringList expectedNames = expected.second;
        // attributesOf returns the names sorted, so the expected names are sorted before
        // comparing.
        std::sort(expectedNames.begin(), expectedNames.end());
        QCOMPARE(names, expectedNames);
        QVERIFY(!element.hasChildNodes());
        element = element.nextSiblingElement();
    }
    // The file holds no elements beyond the listed ones.
    QVERIFY(element.isNull());
    QFile file(currentPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is written without an XML declaration.
    QVERIFY(!file.readAll().startsWith("<?xml"));
}

// The file exists, so it is the file; with the wrong root it holds nothing.
void clxPreferencesTest::wrongRootIsIgnored()
{
    // Under the right root, GLOVE ID 7 and SHOW_CS would change both checked widgets.
    writeCurrent(R"(<SETTINGS><GLOVE ID="7"/><SHOW_CS/></SETTINGS>)");
    std::unique_ptr<clxWindow> window = openWindow();
    QCOMPARE(child<QComboBox>(window.get(), "handIDComboBox")->currentIndex(), 0);
    QVERIFY(!child<QCheckBox>(window.get(), "showHandCSCheckBox")->isChecked());
}

void clxPreferencesTest::restoredElementsAreSavedAgain_data()
{
    QTest::addColumn<QString>("elements");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<Attributes>("saved");

    const Attributes boxDemo2{{"TOLERANCE", "10"}, {"GRAB_DELAY", "0"}, {"SHAPE", "Box"},
                              {"BOX_SIZE", "50 50 50"}, {"SPHERE_RADIUS", "25"}};
    const Attributes identity{{"MIRROR_ORIENTATION", "0 0 0 1"}, {"MIRROR_POSITION", "0 0 0"}};

    // The missing SETVIEW_DELAY is written back as its default of 2.
    QTest::newRow("glove with only an ID")
        << R"(<GLOVE ID="7"/>)" << "GLOVE" << Attributes{{"ID", "7"}, {"SETVIEW_DELAY", "2"}};
    // ID 21 has no entry in the combo box, so the first entry, "1", is saved. A delay of 1e9 is
    // cut to 99.99.
    QTest::newRow("glove ID outside the entries, delay beyond the box")
        << R"(<GLOVE ID="21" SETVIEW_DELAY="1e9"/>)" << "GLOVE" << Attributes{{"ID", "1"}, {"SETVIEW_DELAY", "99.99"}};
    QTest::newRow("glove delay not finite")
        << R"(<GLOVE ID="abc" SETVIEW_DELAY="nan"/>)" << "GLOVE" << Attributes{{"ID", "1"}, {"SETVIEW_DELAY", "2"}};
    // A bare SHOW_CS shows every frame, while no SHOW_CS at all shows none.
    QTest::newRow("show CS without attributes")
        << "<SHOW_CS/>" << "SHOW_CS" << Attributes{{"DEMO", "yes"}, {"HAND", "yes"}, {"FINGERS", "yes"}};
    QTest::newRow("no show CS")
        << R"(<GLOVE ID="2"/>)" << "SHOW_CS" << Attributes{{"DEMO", "no"}, {"HAND", "no"}, {"FINGERS", "no"}};
    // "Yes" with a capital is not "yes", so DEMO is saved as no.
    QTest::newRow("show CS flags are exactly yes")
        << R"(<SHOW_CS DEMO="Yes" HAND="no" FINGERS="yes"/>)" << "SHOW_CS"
        << Attributes{{"DEMO", "no"}, {"HAND", "no"}, {"FINGERS", "yes"}};
    // Unlike SHOW_CS, a missing SHOW_TARGETS leaves every kind shown.
    QTest::newRow("no show targets: every kind shown")
        << R"(<SHOW_CS/>)" << "SHOW_TARGETS"
        << Attributes{{"BODIES", "yes"}, {"SKYRODS", "yes"}, {"TOOLS", "yes"}, {"MARKERS", "yes"}};
    QTest::newRow("show targets without attributes")
        << "<SHOW_TARGETS/>" << "SHOW_TARGETS"
        << Attributes{{"BODIES", "yes"}, {"SKYRODS", "yes"}, {"TOOLS", "yes"}, {"MARKERS", "yes"}};
    QTest::newRow("show targets flags are exactly yes")
        << R"(<SHOW_TARGETS BODIES="no" SKYRODS="Yes" MARKERS="yes"/>)" << "SHOW_TARGETS"
        << Attributes{{"BODIES", "no"}, {"SKYRODS", "no"}, {"TOOLS", "yes"}, {"MARKERS", "yes"}};
    QTest::newRow("no tracking table: hidden") << "<SHOW_CS/>" << "TRACKING_TABLE" << Attributes{{"SHOW", "no"}};
    QTest::newRow("tracking table without attributes: hidden")
        << "<TRACKING_TABLE/>" << "TRACKING_TABLE" << Attributes{{"SHOW", "no"}};
    QTest::newRow("tracking table shown")
        << R"(<TRACKING_TABLE SHOW="yes"/>)" << "TRACKING_TABLE" << Attributes{{"SHOW", "yes"}};
    QTest::newRow("lower-case shape")
        << R"(<DEMO2 SHAPE="Sphere" SPHERE_RADIUS="40"/><DEMO2 SHAPE="sphere"/>)" << "DEMO2"
        << Attributes{{"TOLERANCE", "10"}, {"GRAB_DELAY", "0"}, {"SHAPE", "Sphere"},
                      {"BOX_SIZE", "50 50 50"}, {"SPHERE_RADIUS", "25"}};
    // The second element's two numbers are no box size, so the first element's 10 20 30 stays.
    QTest::newRow("box size of two numbers")
        << R"(<DEMO2 BOX_SIZE="10 20 30"/><DEMO2 BOX_SIZE="60 70"/>)" << "DEMO2"
        << Attributes{{"TOLERANCE", "10"}, {"GRAB_DELAY", "0"}, {"SHAPE", "Box"},
                      {"BOX_SIZE", "10 20 30"}, {"SPHERE_RADIUS", "25"}};
    QTest::newRow("body ID 3")
        << R"(<DEMO3 BOX_BODY_ID="3"/>)" << "DEMO3"
        << Attributes{{"TOLERANCE", "10"}, {"SHAPE", "Box"}, {"BOX_SIZE", "50 50 50"},
                      {"BOX_BODY_ID", "3"}, {"SPHERE_RADIUS", "25"}, {"SPHERE_BODY_ID", "1"}};
    QTest::newRow("server") << R"(<SERVER DATAPORT="5123" CONTROLLERIP="127.0.0.1"/>)" << "SERVER"
                            << Attributes{{"DATAPORT", "5123"}, {"TACTILE", "false"}, {"CONTROLLERIP", "127.0.0.1"},
                                          {"OSC", "false"}, {"OSCADDRESS", "127.0.0.1:9001"}};
    QTest::newRow("server with the OSC stream")
        << R"(<SERVER DATAPORT="5123" OSC="true" OSCADDRESS="localhost:9100"/>)" << "SERVER"
        << Attributes{{"DATAPORT", "5123"}, {"TACTILE", "false"}, {"CONTROLLERIP", "192.168.100.10"},
                      {"OSC", "true"}, {"OSCADDRESS", "localhost:9100"}};
    QTest::newRow("mirror without attributes") << "<DEMO1/>" << "DEMO1" << identity;
    // A zero-length quaternion is replaced by the identity, while the position is kept.
    QTest::newRow("mirror orientation of zero length")
        << R"(<DEMO1 MIRROR_ORIENTATION="0 0 0 0" MIRROR_POSITION="1 2 3"/>)" << "DEMO1"
        << Attributes{{"MIRROR_ORIENTATION", "0 0 0 1"}, {"MIRROR_POSITION", "1 2 3"}};
    QTest::newRow("mirror orientation of three numbers")
        << R"(<DEMO1 MIRROR_ORIENTATION="0 0 1" MIRROR_POSITION="1 2"/>)" << "DEMO1" << identity;
    QTest::newRow("mirror orientation not finite")
        << R"(<DEMO1 MIRROR_ORIENTATION="nan 0 0 1"/>)" << "DEMO1" << identity;
    // 0 0 2 2 has length sqrt(8) ≈ 2.828, so each 2 becomes 0.707107. The position 1e3 is written
    // back as 1000.
    QTest::newRow("mirror orientation not normalised")
        << R"(<DEMO1 MIRROR_ORIENTATION="0 0 2 2" MIRROR_POSITION="-5 0.5 1e3"/>)" << "DEMO1"
        << Attributes{{"MIRROR_ORIENTATION", "0 0 0.707107 0.707107"}, {"MIRROR_POSITION", "-5 0.5 1000"}};
    // Each coordinate is clamped to 10000 in size, keeping its sign.
    QTest::newRow("mirror farther out than the view reaches")
        << R"(<DEMO1 MIRROR_POSITION="1e308 -1e308 1e308"/>)" << "DEMO1"
        << Attributes{{"MIRROR_ORIENTATION", "0 0 0 1"}, {"MIRROR_POSITION", "10000 -10000 10000"}};
    // Squaring 1e200 would overflow a double, yet the normalised result must still be 0.5 in each
    // place.
    QTest::newRow("mirror orientation of very large numbers")
        << R"(<DEMO1 MIRROR_ORIENTATION="1e200 1e200 1e200 1e200" MIRROR_POSITION="1 2 3"/>)" << "DEMO1"
        << Attributes{{"MIRROR_ORIENTATION", "0.5 0.5 0.5 0.5"}, {"MIRROR_POSITION", "1 2 3"}};
    // A dotted-line factor of 1e308 is cut to 1000.
    QTest::newRow("dotted lines too long to draw")
        << R"(<ORIGIN SHOW="yes" DOTTED="yes" DOTTED_FACTOR="1e308"/>)" << "ORIGIN"
        << Attributes{{"SHOW", "yes"}, {"DOTTED", "yes"}, {"DOTTED_FACTOR", "1000"}};
    // Unknown elements, text and comments are skipped without stopping the read.
    QTest::newRow("unknown elements and text")
        << R"(<FUTURE A="1"/>text<!-- note --><GLOVE ID="4"/>)" << "GLOVE"
        << Attributes{{"ID", "4"}, {"SETVIEW_DELAY", "2"}};
}

// What an element restored is what the widgets hold: closing the window
// writes it back.
void clxPreferencesTest::restoredElementsAreSavedAgain()
{
    QFETCH(QString, elements);
    QFETCH(QString, tag);
    QFETCH(Attributes, saved);

    writeCurrent(QStringLiteral("<CHIROLUX>%1</CHIROLUX>").arg(elements).toUtf8());
    std::unique_ptr<clxWindow> window = openWindow();
    QDomDocument document;
    QVERIFY(closeAndRead(window.get(), &document));
    // Only the tag under test is compared; the other elements keep their defaults.
    QCOMPARE(attributesOf(document.documentElement().firstChildElement(tag)), saved);
}

void clxPreferencesTest::restoredOriginChecksTheWorldBox()
{
    writeCurrent(R"(<CHIROLUX><ORIGIN SHOW="yes"/></CHIROLUX>)");
    std::unique_ptr<clxWindow> window = openWindow();
    // Both the canvas flag and the check box follow ORIGIN SHOW.
    QVERIFY(child<clxGLCanvas>(window.get(), "canvas")->getShowOriginCSFlag());
    QVERIFY(child<QCheckBox>(window.get(), "showWorldCSCheckBox")->isChecked());
}

void clxPreferencesTest::restoredWindowSizeStaysOnTheScreen_data()
{
    // Read once per data run, so the "larger than the screen" row expects exactly this screen's
    // size.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QTest::addColumn<QString>("window");
    QTest::addColumn<QSize>("size");
    QTest::newRow("stored size") << R"(<WINDOW WIDTH="1100" HEIGHT="850"/>)" << QSize(1100, 850);
    QTest::newRow("larger than the screen") << R"(<WINDOW WIDTH="20000" HEIGHT="30000"/>)" << screen;
    // A height that is not a number, or a negative width, drops back to the default of 1024 x 600.
    QTest::newRow("height no number") << R"(<WINDOW WIDTH="1100" HEIGHT="tall"/>)" << QSize(1024, 600);
    QTest::newRow("negative") << R"(<WINDOW WIDTH="-1100" HEIGHT="700"/>)" << QSize(1024, 600);
}

void clxPreferencesTest::restoredWindowSizeStaysOnTheScreen()
{
    QFETCH(QString, window);
    QFETCH(QSize, size);
    writeCurrent(QStringLiteral("<CHIROLUX>%1</CHIROLUX>").arg(window).toUtf8());
    std::unique_ptr<clxWindow> opened = openWindow();
    // The side panel sets a minimum height of its own.
    QCOMPARE(opened->size(), size.expandedTo(opened->minimumSize()));
}

void clxPreferencesTest::fullScreenSizeIsStored()
{
    std::unique_ptr<clxWindow> window = openWindow();
    const QSize normal = window->size();
    child<QAction>(window.get(), "fullscreenAct")->trigger();
    QVERIFY(window->isFullScreen());
    // Without a window manager the screen may not grow the window; the size
    // it has is what is stored.
    if (!QTest::qWaitFor([&] { return window->size() != normal; }, 1000))
        qInfo("the window kept its size in full screen");
    // Whatever size the window really has in full screen is the size the file must hold.
    const QSize fullScreen = window->size();

    QDomDocument saved;
    QVERIFY(closeAndRead(window.get(), &saved));
    const QDomElement size = saved.documentElement().firstChildElement(QStringLiteral("WINDOW"));
    QCOMPARE(size.attribute(QStringLiteral("WIDTH")).toInt(), fullScreen.width());
    QCOMPARE(size.attribute(QStringLiteral("HEIGHT")).toInt(), fullScreen.height());
}

// Every stored setting changed as a user would, then a new window: all back,
// and written again unchanged.
void clxPreferencesTest::everySettingSurvivesARestart()
{
    std::unique_ptr<clxWindow> first = openWindow();
    // The connection dialog belongs to the hxNorva singleton and outlives the windows. Its values
    // are changed after the first window closes, so the second window must take them from the
    // file.
    hxNVConnectionDialog* connection = hxNorva::getInstance()->getConnectionDialog();
    connection->setDataPortString(QStringLiteral("5123"));
    connection->setControllerIp(QStringLiteral("127.0.0.1"));
    connection->setConnectionTfb(true);
    child<QCheckBox>(first.get(), "showWorldCSCheckBox")->setChecked(true);
    child<QCheckBox>(first.get(), "showDemoCSCheckBox")->setChecked(true);
    child<QCheckBox>(first.get(), "showFingersCSCheckBox")->setChecked(true);
    child<QComboBox>(first.get(), "handIDComboBox")->setCurrentIndex(6);
    child<QDoubleSpinBox>(first.get(), "delaySpinBox")->setValue(0.5);
    first->resize(1100, 950);
    // Waits until the window reports the new size, which is what closing then stores.
    QTRY_COMPARE(first->size(), QSize(1100, 950));
    const hxMatrix mirror = mirrorOf(hxQuaternion(30.0, hxVector(1.0, 1.0, 0.0)), true);
    child<clxGLCanvas>(first.get(), "canvas")->setMirrorMatrix(mirror);

    QWidget* dialog = child<QWidget>(first.get(), "demoDialog");
    // Each editor gets its own value (6.5, 7.5, and so on), so two restored in swapped places
    // would show.
    double value = 5.5;
    for (hxDoubleWidget* editor : dialog->findChildren<hxDoubleWidget*>())
        editor->setValue(value += 1.0);
    int body = 2;
    // Two-entry selectors get entry 1. Every other selector except the demo selector gets the next
    // entry, starting at 2.
    for (QComboBox* selector : dialog->findChildren<QComboBox*>()) {
        if (selector->count() == 2)
            selector->setCurrentIndex(1);
        else if (selector->findText(QStringLiteral("No active demo")) < 0)
            selector->setCurrentIndex(body++);
    }
    const QVariantList dialogValues = demoDialogValues(dialog);

    QDomDocument firstSaved;
    QVERIFY(closeAndRead(first.get(), &firstSaved));
    first.reset();
    // The dialog is changed to other values before the second window opens, so the checks below
    // can only pass if these come back from the file.
    connection->setDataPortString(QStringLiteral("9000"));
    connection->setConnectionTfb(false);

    std::unique_ptr<clxWindow> second = openWindow();
    QCOMPARE(connection->getDataPortString(), QStringLiteral("5123"));
    QVERIFY(connection->getConnectionTfb());
    QCOMPARE(connection->getControllerIpString(), QStringLiteral("127.0.0.1"));
    QVERIFY(child<QCheckBox>(second.get(), "showWorldCSCheckBox")->isChecked());
    QVERIFY(child<QCheckBox>(second.get(), "showDemoCSCheckBox")->isChecked());
    QVERIFY(!child<QCheckBox>(second.get(), "showHandCSCheckBox")->isChecked());
    QVERIFY(child<QCheckBox>(second.get(), "showFingersCSCheckBox")->isChecked());
    // Entry 6 of the hand selector is shown as "7".
    QCOMPARE(child<QComboBox>(second.get(), "handIDComboBox")->currentText(), QStringLiteral("7"));
    QCOMPARE(child<QDoubleSpinBox>(second.get(), "delaySpinBox")->value(), 0.5);
    QCOMPARE(second->size(), QSize(1100, 950));
    const hxMatrix& restored = child<clxGLCanvas>(second.get(), "canvas")->getMirrorMatrix();
    // Entry i is read at row i % 4, column i / 4, covering all sixteen entries of the mirror
    // matrix.
    for (int i = 0; i < 16; ++i)
        QVERIFY2(std::fabs(restored(i % 4, i / 4) - mirror(i % 4, i / 4)) < 1e-5, qPrintable(QString::number(i)));
    QCOMPARE(demoDialogValues(child<QWidget>(second.get(), "demoDialog")), dialogValues);
    // Bodies are stored as the numbers the selectors show: entries 2 and 3
    // as "3" and "4".
    const QDomElement demo3 = firstSaved.documentElement().firstChildElement(QStringLiteral("DEMO3"));
    // Compared as a set, since which body selector is built first is not fixed here.
    QCOMPARE(QSet<QString>({demo3.attribute(QStringLiteral("BOX_BODY_ID")),
                            demo3.attribute(QStringLiteral("SPHERE_BODY_ID"))}),
             QSet<QString>({QStringLiteral("3"), QStringLiteral("4")}));

    QDomDocument secondSaved;
    QVERIFY(closeAndRead(second.get(), &secondSaved));
    // The mirror's rounding noise may differ in the last digit; it is
    // compared as a matrix above.
    for (const auto& element : writtenElements) {
        if (element.first != QLatin1String("DEMO1"))
            QCOMPARE(describe(secondSaved, element.first), describe(firstSaved, element.first));
    }
    // The connection dialog is shared across test functions, so tactile feedback is switched off
    // again for the tests that follow.
    connection->setConnectionTfb(false);
}

void clxPreferencesTest::mirrorSurvivesARestart_data()
{
    QTest::addColumn<hxMatrix>("mirror");
    const QList<QPair<const char*, hxQuaternion>> orientations = {
        {"level", hxQuaternion()},
        {"turned about z", hxQuaternion(90.0, hxVector(0.0, 0.0, 1.0))},
        {"tilted", hxQuaternion(30.0, hxVector(1.0, 1.0, 0.0))},
        {"upside down", hxQuaternion(180.0, hxVector(0.0, 1.0, 0.0))},
        {"nearly a half turn about x", hxQuaternion(179.9, hxVector(1.0, 0.01, 0.0))},
        {"oblique", hxQuaternion(123.4, hxVector(-0.3, 0.8, 0.5))},
    };
    // Six orientations for each hand make twelve rows.
    for (const auto& orientation : orientations) {
        QTest::addRow("left hand %s", orientation.first) << mirrorOf(orientation.second, false);
        QTest::addRow("right hand %s", orientation.first) << mirrorOf(orientation.second, true);
    }
}

// The six digits of the file round the quaternion: it must come back as a
// rotation (orthonormal) close to the stored one, never a sheared frame.
void clxPreferencesTest::mirrorSurvivesARestart()
{
    QFETCH(hxMatrix, mirror);
    std::unique_ptr<clxWindow> first = openWindow();
    child<clxGLCanvas>(first.get(), "canvas")->setMirrorMatrix(mirror);
    QDomDocument saved;
    QVERIFY(closeAndRead(first.get(), &saved));
    first.reset();

    std::unique_ptr<clxWindow> second = openWindow();
    const hxMatrix& restored = child<clxGLCanvas>(second.get(), "canvas")->getMirrorMatrix();
    // Every entry of the restored matrix must lie within 1e-5 of the stored matrix.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            QVERIFY2(std::fabs(restored(row, column) - mirror(row, column)) < 1e-5,
                     qPrintable(QStringLiteral("(%1, %2)").arg(row).arg(column)));
    }
    // Any two columns of the rotation part must have a dot product of 1 with themselves and 0 with
    // each other, to 1e-12. That is, the columns must be orthonormal, as they are when built from
    // a normalised quaternion.
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            const double dot = restored(0, a) * restored(0, b) + restored(1, a) * restored(1, b)
                               + restored(2, a) * restored(2, b);
            QVERIFY2(std::fabs(dot - (a == b ? 1.0 : 0.0)) < 1e-12, qPrintable(QString::number(dot, 'g', 17)));
        }
    }
}

// A view kept with Ctrl+F2 comes back with F2 after a restart, to the last
// bit; only its number's entry is usable, and the view is saved again.
void clxPreferencesTest::savedViewSurvivesARestart()
{
    // Activating the window first makes the key reach its shortcuts.
    const auto press = [](clxWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, key, modifiers);
    };
    std::unique_ptr<clxWindow> first = openWindow();
    clxGLCanvas* canvas = child<clxGLCanvas>(first.get(), "canvas");
    // Slot 2 cannot be recalled before a view is kept in it.
    QVERIFY(!child<QAction>(first.get(), "recallViewAct2")->isEnabled());
    // The world axes make the view's picture tell where it looks from.
    child<QCheckBox>(first.get(), "showWorldCSCheckBox")->setChecked(true);
    // Numbers with many digits make the "to the last bit" check catch any rounding on the way
    // through the file.
    canvas->setViewCenter(12.345678901, -0.1, 1.0 / 3.0);
    canvas->setViewOrientation(hxQuaternion(123.4, hxVector(-0.3, 0.8, 0.5)));
    canvas->setViewPosition(1.0 / 7.0, -250.123456789, -987.654321);
    const hxVector position = canvas->getViewPosition();
    const hxQuaternion orientation = canvas->getViewOrientation();
    const QImage picture = canvas->grabFramebuffer();
    // Ctrl+F2 keeps the current view in slot 2, which enables its recall entry.
    press(first.get(), Qt::Key_F2, Qt::ControlModifier);
    QVERIFY(child<QAction>(first.get(), "recallViewAct2")->isEnabled());
    QDomDocument saved;
    QVERIFY(closeAndRead(first.get(), &saved));
    first.reset();

    std::unique_ptr<clxWindow> second = openWindow();
    canvas = child<clxGLCanvas>(second.get(), "canvas");
    // After the restart only slot 2's entry is enabled, since the file holds just that view.
    for (int slot = 1; slot <= clxGLCanvas::storedViewCount; ++slot)
        QCOMPARE(second->findChild<QAction*>(QStringLiteral("recallViewAct%1").arg(slot))->isEnabled(), slot == 2);
    // The new window starts elsewhere, so the recall must really move the view.
    QVERIFY(canvas->getViewPosition().z != position.z);
    press(second.get(), Qt::Key_F2, Qt::NoModifier);
    const hxVector recalledPosition = canvas->getViewPosition();
    const hxQuaternion recalledOrientation = canvas->getViewOrientation();
    // Compared for exact equality, not within a tolerance.
    QVERIFY(recalledPosition.x == position.x && recalledPosition.y == position.y && recalledPosition.z == position.z);
    QVERIFY(recalledOrientation.x == orientation.x && recalledOrientation.y == orientation.y
            && recalledOrientation.z == orientation.z && recalledOrientation.w == orientation.w);
    // The same view must draw the same picture as before the restart.
    QVERIFY(canvas->grabFramebuffer() == picture);

    QDomDocument again;
    QVERIFY(closeAndRead(second.get(), &again));
    // The kept view is written again unchanged.
    QCOMPARE(describe(again, "VIEW"), describe(saved, "VIEW"));
}

void clxPreferencesTest::demoDialogPlaceSurvivesARestart_data()
{
    QTest::addColumn<bool>("moved");
    QTest::addColumn<bool>("openAtExit");
    QTest::newRow("moved, then closed") << true << false;
    QTest::newRow("moved, open at exit") << true << true;
    QTest::newRow("never moved") << false << true;
}

// Where the user put the demo dialog is where it opens in the next run; a
// dialog never moved keeps opening beside the view, as on a first run.
void clxPreferencesTest::demoDialogPlaceSurvivesARestart()
{
    QFETCH(bool, moved);
    QFETCH(bool, openAtExit);

    std::unique_ptr<clxWindow> first = openWindow();
    QWidget* dialog = child<QWidget>(first.get(), "demoDialog");
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // The place the dialog takes on its first show, with nothing stored.
    const QPoint beside = dialog->pos();
    const QPoint chosen(30, 40);
    // The chosen place must differ from it, or a move could not be told from no move.
    QVERIFY(beside != chosen);
    if (moved)
        dialog->move(chosen);
    if (!openAtExit)
        dialog->close();
    QDomDocument saved;
    QVERIFY(closeAndRead(first.get(), &saved));
    first.reset();
    // DEMO_DIALOG is written only for a moved dialog, whether it was open or closed at exit.
    QCOMPARE(saved.documentElement().firstChildElement("DEMO_DIALOG").isNull(), !moved);

    std::unique_ptr<clxWindow> second = openWindow();
    dialog = child<QWidget>(second.get(), "demoDialog");
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->pos(), moved ? chosen : beside);
}

void clxPreferencesTest::storedDemoDialogPlaceIsUsedOnScreen_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("opensAt");

    QTest::newRow("on the screen") << QByteArray(R"(<DEMO_DIALOG X="100" Y="120"/>)") << "100, 120";
    // A place far beyond the screen is pulled back until the frame's bottom-right corner meets the
    // screen's.
    QTest::newRow("beyond the bottom right") << QByteArray(R"(<DEMO_DIALOG X="90000" Y="90000"/>)") << "bottom right";
    QTest::newRow("above the top left") << QByteArray(R"(<DEMO_DIALOG X="-500" Y="-700"/>)") << "top left";
    // A place missing a coordinate, or one that is not a number, counts as no place at all.
    QTest::newRow("half a place") << QByteArray(R"(<DEMO_DIALOG X="100"/>)") << "beside the view";
    QTest::newRow("no number") << QByteArray(R"(<DEMO_DIALOG X="left" Y="top"/>)") << "beside the view";
}

// A place from another screen, or edited by hand, still opens the whole
// dialog on this screen; one that is no place opens it beside the view.
void clxPreferencesTest::storedDemoDialogPlaceIsUsedOnScreen()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, opensAt);

    std::unique_ptr<clxWindow> first = openWindow();
    QWidget* dialog = child<QWidget>(first.get(), "demoDialog");
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Measured in a window with no stored place. Closing this window saves a file, which
    // writeCurrent then replaces.
    const QPoint besideView = dialog->pos();
    first.reset();

    writeCurrent("<CHIROLUX>" + element + "</CHIROLUX>");
    std::unique_ptr<clxWindow> window = openWindow();
    dialog = child<QWidget>(window.get(), "demoDialog");
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // The usable part of the screen, without panels, which must contain the whole frame.
    const QRect screen = window->screen()->availableGeometry();
    const QRect placed = dialog->frameGeometry();
    QVERIFY(screen.contains(placed));
    if (opensAt == "beside the view")
        QCOMPARE(placed.topLeft(), besideView);
    else if (opensAt == "bottom right")
        QCOMPARE(placed.bottomRight(), screen.bottomRight());
    else if (opensAt == "top left")
        QCOMPARE(placed.topLeft(), screen.topLeft());
    else
        QCOMPARE(placed.topLeft(), QPoint(100, 120));
}

// The View menu's target kinds and its tracking table, switched as a user
// does, come back after a restart, and the 3D view draws what they say.
void clxPreferencesTest::targetTogglesSurviveARestart()
{
    const QList<QPair<const char*, clxTargetKind>> kinds = {{"showBodiesAct", clxTargetKind::Body},
                                                            {"showSkyrodsAct", clxTargetKind::Skyrod},
                                                            {"showMeasurementToolsAct", clxTargetKind::MeasurementTool},
                                                            {"showMarkersAct", clxTargetKind::Marker}};
    std::unique_ptr<clxWindow> first = openWindow();
    for (const auto& kind : kinds)
        QVERIFY(child<QAction>(first.get(), kind.first)->isChecked());
    QVERIFY(!child<QAction>(first.get(), "trackingTableAct")->isChecked());
    // Triggering toggles: skyrods and markers go off, and the tracking table comes on.
    child<QAction>(first.get(), "showSkyrodsAct")->trigger();
    child<QAction>(first.get(), "showMarkersAct")->trigger();
    child<QAction>(first.get(), "trackingTableAct")->trigger();
    QVERIFY(child<QWidget>(first.get(), "trackingTableDock")->isVisible());
    QDomDocument saved;
    QVERIFY(closeAndRead(first.get(), &saved));
    first.reset();

    std::unique_ptr<clxWindow> second = openWindow();
    clxGLCanvas* canvas = child<clxGLCanvas>(second.get(), "canvas");
    for (const auto& kind : kinds) {
        // Only bodies and measurement tools stay shown, both in the menu and in the canvas's
        // flags.
        const bool shown = kind.second == clxTargetKind::Body || kind.second == clxTargetKind::MeasurementTool;
        QCOMPARE(child<QAction>(second.get(), kind.first)->isChecked(), shown);
        QCOMPARE(canvas->getShowTargetsFlag(kind.second), shown);
    }
    QVERIFY(child<QAction>(second.get(), "trackingTableAct")->isChecked());
    QVERIFY(child<QWidget>(second.get(), "trackingTableDock")->isVisible());

    // Closed from its own title bar, it stays closed.
    child<QWidget>(second.get(), "trackingTableDock")->close();
    QDomDocument again;
    QVERIFY(closeAndRead(second.get(), &again));
    // Closing the dock from its title bar is stored as SHOW=no, while the target kinds are saved
    // unchanged.
    QCOMPARE(describe(again, "TRACKING_TABLE"), QStringLiteral("TRACKING_TABLE SHOW=no"));
    QCOMPARE(describe(again, "SHOW_TARGETS"), describe(saved, "SHOW_TARGETS"));
}

void clxPreferencesTest::unusableSavedViewsAreLeftOut_data()
{
    QTest::addColumn<QByteArray>("view");
    QTest::addColumn<bool>("used");

    // Nine rotation entries followed by the position (5, 6, -400).
    const QByteArray matrix = "1 0 0 0 1 0 0 0 1 5 6 -400";
    QTest::newRow("usable") << QByteArray("SLOT=\"3\" MATRIX=\"" + matrix + "\" CENTER=\"1 2 3\"") << true;
    QTest::newRow("no number") << QByteArray("MATRIX=\"" + matrix + "\" CENTER=\"1 2 3\"") << false;
    QTest::newRow("number beyond the last") << QByteArray("SLOT=\"5\" MATRIX=\"" + matrix + "\" CENTER=\"1 2 3\"") << false;
    // Only the nine rotation entries are given, with no position.
    QTest::newRow("numbers missing") << QByteArray("SLOT=\"3\" MATRIX=\"1 0 0 0 1 0 0 0 1\" CENTER=\"1 2 3\"") << false;
    QTest::newRow("not finite") << QByteArray("SLOT=\"3\" MATRIX=\"1 0 0 0 1 0 0 0 1 5 nan -400\" CENTER=\"1 2 3\"") << false;
    // The 0.5 makes the rotation part not orthonormal.
    QTest::newRow("sheared") << QByteArray("SLOT=\"3\" MATRIX=\"1 0 0 0.5 1 0 0 0 1 5 6 -400\" CENTER=\"1 2 3\"") << false;
    // A determinant of -1 is a reflection, not a rotation.
    QTest::newRow("mirrored") << QByteArray("SLOT=\"3\" MATRIX=\"-1 0 0 0 1 0 0 0 1 5 6 -400\" CENTER=\"1 2 3\"") << false;
    QTest::newRow("no centre") << QByteArray("SLOT=\"3\" MATRIX=\"" + matrix + "\"") << false;
}

// A hand-edited view that is no rotation, or names no slot, is never
// offered: its entry stays disabled and F3 leaves the view alone.
void clxPreferencesTest::unusableSavedViewsAreLeftOut()
{
    QFETCH(QByteArray, view);
    QFETCH(bool, used);

    writeCurrent("<CHIROLUX><VIEW " + view + "/></CHIROLUX>");
    std::unique_ptr<clxWindow> window = openWindow();
    clxGLCanvas* canvas = child<clxGLCanvas>(window.get(), "canvas");
    QCOMPARE(child<QAction>(window.get(), "recallViewAct3")->isEnabled(), used);
    child<QAction>(window.get(), "recallViewAct3")->trigger();
    // A used view moves to (5, 6, -400); otherwise the view stays at (0, 0, -400).
    QCOMPARE(canvas->getViewPosition(), used ? hxVector(5.0, 6.0, -400.0) : hxVector(0.0, 0.0, -400.0));
}

void clxPreferencesTest::refusedFileIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("50 000 levels deep") << nested(50000);
    // GLOVE holding a child element is one level deeper than the file's format.
    QTest::newRow("one level deeper than the format") << QByteArray(R"(<CHIROLUX><GLOVE ID="7"><SHOW_CS/></GLOVE></CHIROLUX>)");
    // One byte over the largest size the reader accepts.
    QTest::newRow("one byte too large") << paddedTo(clxPreferencesFile::maximumSize + 1);
    QTest::newRow("document type with an entity")
        << QByteArray(R"(<!DOCTYPE CHIROLUX [<!ENTITY seven "7">]><CHIROLUX><GLOVE ID="&seven;"/></CHIROLUX>)");
    // The length of 20 is given explicitly because the literal contains zero bytes.
    QTest::newRow("binary") << QByteArray("\x7f""ELF\x02\x01\x01\0\0\0\xff\xfe<CHIROLUX>", 20);
    QTest::newRow("not well-formed") << QByteArray(R"(<CHIROLUX><GLOVE ID="7"></CHIROLUX>)");
    QTest::newRow("another root") << QByteArray(R"(<SETTINGS><GLOVE ID="7"/></SETTINGS>)");
}

// Such a file could stall or crash every start: the window opens with the
// defaults, says so, and keeps the file aside, where saving leaves it alone.
void clxPreferencesTest::refusedFileIsKeptAside()
{
    QFETCH(QByteArray, text);
    writeCurrent(text);
    std::unique_ptr<clxWindow> window = openWindow();
    // The window opens with the defaults, as though no file existed.
    QCOMPARE(child<QComboBox>(window.get(), "handIDComboBox")->currentIndex(), 0);
    const QString kept = currentPath() + QStringLiteral(".bad");
    QVERIFY2(window->statusBar()->currentMessage().contains(keptAs("current-preferences.xml.bad")),
             qPrintable(window->statusBar()->currentMessage()));
    // The refused file is moved aside, not copied, so no current file remains.
    QVERIFY(!QFile::exists(currentPath()));

    QDomDocument saved;
    QVERIFY(closeAndRead(window.get(), &saved));
    QFile file(kept);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Saving at close writes a new current file and leaves the kept file byte for byte.
    QCOMPARE(file.readAll(), text);
}

// Opening a FIFO waits for a writer: the start would hang. It is never
// opened, and is set aside whole like any file that holds no preferences.
void clxPreferencesTest::fifoInPlaceOfThePreferencesIsNeverOpened()
{
    QVERIFY(QDir().mkpath(settingsDirectory + QStringLiteral("/config")));
    // Mode 0600 makes the FIFO stand where the preferences file would be.
    QCOMPARE(::mkfifo(QFile::encodeName(currentPath()).constData(), 0600), 0);
    std::unique_ptr<clxWindow> window = openWindow();
    QVERIFY2(window->statusBar()->currentMessage().contains(keptAs("current-preferences.xml.bad")),
             qPrintable(window->statusBar()->currentMessage()));
    QDomDocument saved;
    QVERIFY(closeAndRead(window.get(), &saved));
    const QFileInfo kept(currentPath() + QStringLiteral(".bad"));
    QVERIFY(kept.exists());
    // Still a FIFO after it is set aside, so it was moved whole, never read and rewritten.
    QVERIFY(!kept.isFile());
}

void clxPreferencesTest::fileOfTheLargestSizeIsRead()
{
    // Exactly the largest size is still read, so hand 7 is selected.
    writeCurrent(paddedTo(clxPreferencesFile::maximumSize));
    std::unique_ptr<clxWindow> window = openWindow();
    QCOMPARE(child<QComboBox>(window.get(), "handIDComboBox")->currentText(), QStringLiteral("7"));
    QVERIFY(window->statusBar()->currentMessage().isEmpty());
    // Nothing is set aside: the config folder holds only the current file.
    QCOMPARE(QDir(settingsDirectory + QStringLiteral("/config")).entryList(QDir::Files),
             QStringList{"current-preferences.xml"});
}

void clxPreferencesTest::earlierRefusedFilesAreNeverReplaced()
{
    writeCurrent(nested(3));
    // Each earlier file holds its own suffix as text, so any overwrite would show.
    for (const char* suffix : {".bad", ".1.bad"}) {
        QFile earlier(currentPath() + QLatin1String(suffix));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write(suffix);
    }

    std::unique_ptr<clxWindow> window = openWindow();
    // The first free number is taken, so the new refusal becomes .2.bad.
    QVERIFY2(window->statusBar()->currentMessage().contains(keptAs("current-preferences.xml.2.bad")),
             qPrintable(window->statusBar()->currentMessage()));
    // The two earlier files are unchanged, and .2.bad holds the refused text.
    const QMap<QString, QByteArray> files{{".bad", ".bad"}, {".1.bad", ".1.bad"}, {".2.bad", nested(3)}};
    for (auto it = files.begin(); it != files.end(); ++it) {
        QFile file(currentPath() + it.key());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), it.value());
    }
}

void clxPreferencesTest::failedSaveKeepsThePreviousFile_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("disk full") << "disk full";
    QTest::newRow("directory not writable") << "directory not writable";
}

// The old file stays byte for byte, although it could be written in place:
// only replacing it whole is allowed. The save runs in a child process that
// meets the failure: a full disk as a file size limit, and a directory it may
// not write to as a user other than the superuser, who may write into any
// directory. A superuser's child becomes the unprivileged user "nobody".
void clxPreferencesTest::failedSaveKeepsThePreviousFile()
{
    QFETCH(QString, failure);
    // Below the system's temporary folder, which every user may enter.
    QTemporaryDir settings;
    QVERIFY(settings.isValid());
    const QString config = settings.path() + QStringLiteral("/config");
    // The file sits in a config folder below this temporary directory, not in the shared test
    // settings.
    const QString path = clxPreferencesFile::currentPath(settings.path());
    QVERIFY(QDir().mkpath(config));
    const QByteArray previous =
        R"(<CHIROLUX><GLOVE ID="5" SETVIEW_DELAY="1.5"/><SHOW_CS DEMO="no" HAND="yes" FINGERS="no"/></CHIROLUX>)";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(previous), qint64(previous.size()));
    }
    // Read and enter for everyone, with no write.
    const QFile::Permissions enter = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                     | QFile::ReadOther | QFile::ExeOther;
    // The old file itself stays writable to anyone, so it could be overwritten in place.
    const QFile::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                        | QFile::ReadOther | QFile::WriteOther;
    // Only the owner may write into the temporary directory.
    QVERIFY(QFile::setPermissions(settings.path(), enter | QFile::WriteOwner));
    QVERIFY(QFile::setPermissions(path, everyone));
    const bool unwritable = failure == QLatin1String("directory not writable");
    // The config folder loses write permission in the "not writable" row, so no new file can be
    // created beside the old one.
    QVERIFY(QFile::setPermissions(config, unwritable ? enter : enter | QFile::WriteOwner));

    // A document different from the previous file (ID 10, delay 0.5), so any write that got
    // through would show.
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("CHIROLUX"));
    document.appendChild(root);
    QDomElement glove = document.createElement(QStringLiteral("GLOVE"));
    glove.setAttribute(QStringLiteral("ID"), QStringLiteral("10"));
    glove.setAttribute(QStringLiteral("SETVIEW_DELAY"), QStringLiteral("0.5"));
    root.appendChild(glove);
    root.appendChild(document.createElement(QStringLiteral("SHOW_CS")));
    // Looked up before the fork, as the struct's comment explains.
    const Unprivileged nobody;

    const pid_t child = fork();
    if (child == 0) {
        // Whatever happens here, the child ends soon and never returns into
        // the test.
        alarm(20);
        if (unwritable) {
            // The superuser can write into any directory, so its child becomes "nobody". Other
            // users already meet the folder's missing write permission.
            if (geteuid() == 0 && !nobody.become())
                _exit(3);
        } else {
            // With SIGXFSZ ignored, a write past the 64-byte limit fails with an error instead of
            // killing the child.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{64, 64};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(3);
        }
        // _exit ends the child without running the parent's cleanup. Exit 1 means the write
        // reported success, 0 means it reported failure, and 3 is kept for set-up failures.
        _exit(clxPreferencesFile::write(document, settings.path()) ? 1 : 0);
    }
    QVERIFY(child > 0);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    // Write permission is restored before any check can fail, so the temporary directory can still
    // be removed.
    QFile::setPermissions(config, enter | QFile::WriteOwner);
    QVERIFY2(WIFEXITED(status), "the saving child did not end by itself");
    if (WEXITSTATUS(status) == 3)
        QSKIP("the child process could not be given the failure here");
    QCOMPARE(WEXITSTATUS(status), 0);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), previous);
    // Hidden files are listed too, so a leftover temporary file from the failed save would fail
    // the check.
    QCOMPARE(QDir(config).entryList(QDir::Files | QDir::Hidden), QStringList{"current-preferences.xml"});
}

// No settings location: nothing is read from or written to "/config".
void clxPreferencesTest::noSettingsLocationWritesNothing()
{
    // With no settings location there is no file path at all.
    QVERIFY(clxPreferencesFile::currentPath(QString()).isEmpty());
    const bool rootConfigExisted = QFileInfo::exists(QStringLiteral("/config"));
    QDomDocument document;
    document.appendChild(document.createElement(QStringLiteral("CHIROLUX")));
    QVERIFY(!clxPreferencesFile::write(document, QString()));
    // Whether /config existed before is recorded and compared, so the check works whether or not
    // it existed.
    QCOMPARE(QFileInfo::exists(QStringLiteral("/config")), rootConfigExisted);
}

QTEST_MAIN(clxPreferencesTest)
#include "tst_clxPreferences.moc"
