// The program as a user meets it: simulated tracking datagrams arrive on
// 127.0.0.1, the user goes online through the connection dialog, snaps the
// view onto the hand and sees its coloured finger tips; going offline clears
// the view with the one redraw that follows.

#include "clxWindow.h"
#include "hxGLCanvas.h"
#include "hxNVConnectionDialog.h"
#include "hxNorva.h"
#include "simScenario.h"
#include "testWindow.h"

#include <QAction>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <functional>

namespace {

// Plays a scenario to a data port on loopback at 100 frames per second from a
// thread of its own: the facade's poll blocks the GUI thread until data come.
class ScenarioSender : public QThread
{
public:
    ScenarioSender(simScenario::Kind kind, quint16 port)
        : scenario(kind)
        , port(port)
    {
    }

    ~ScenarioSender() override
    {
        requestInterruption();
        wait();
    }

protected:
    void run() override
    {
        QUdpSocket socket;
        QElapsedTimer clock;
        clock.start();
        for (quint32 frame = 0; !isInterruptionRequested(); ++frame) {
            socket.writeDatagram(scenario.datagram(frame, clock.elapsed() / 1000.0),
                                 QHostAddress::LocalHost, port);
            msleep(10);
        }
    }

private:
    const simScenario scenario;
    const quint16 port;
};

quint16 freePort()
{
    QUdpSocket probe;
    return probe.bind(QHostAddress(QHostAddress::AnyIPv4), 0) ? probe.localPort() : 0;
}

// Pixels per finger colour, told apart by hue so that lighting may darken
// them: thumb blue, index red, middle green, ring yellow.
struct FingerPixels
{
    int thumb = 0;
    int index = 0;
    int middle = 0;
    int ring = 0;

    int total() const { return thumb + index + middle + ring; }
};

FingerPixels countFingerPixels(const QImage& picture)
{
    FingerPixels count;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            const int r = c.red(), g = c.green(), b = c.blue();
            if (b > 60 && b > r * 3 / 2 && b > g * 3 / 2)
                ++count.thumb;
            else if (r > 60 && r > g * 2 && r > b * 2)
                ++count.index;
            else if (g > 60 && g > r * 2 && g > b * 3 / 2)
                ++count.middle;
            else if (r > 60 && g > 60 && qAbs(r - g) < r / 5 && b < r / 2)
                ++count.ring;
        }
    }
    return count;
}

// The canvas's own frame buffer as its last redraw left it, read without
// drawing again. Unlike a screen shot it cannot be hidden by other windows
// when tests run side by side on one X server.
QImage renderedPicture(hxGLCanvas* canvas)
{
    const qreal ratio = canvas->devicePixelRatioF();
    QImage picture(qRound(canvas->width() * ratio), qRound(canvas->height() * ratio), QImage::Format_RGBA8888);
    canvas->makeCurrent();
    canvas->context()->functions()->glReadPixels(0, 0, picture.width(), picture.height(), GL_RGBA,
                                                 GL_UNSIGNED_BYTE, picture.bits());
    canvas->doneCurrent();
    return picture.mirrored();
}

// The user types the port into the dialog that Go Online opens and presses
// OK; true once the facade is online.
bool goOnline(clxWindow& window, quint16 port)
{
    hxNVConnectionDialog* dialog = hxNorva::getInstance()->getConnectionDialog();
    bool answered = false;
    std::function<void()> answer = [&]() {
        if (!dialog->isVisible()) {
            QTimer::singleShot(20, answer);
            return;
        }
        QLineEdit* portField = dialog->findChildren<QLineEdit*>().value(0);
        portField->selectAll();
        QTest::keyClicks(portField, QString::number(port));
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == "OK")
                QTest::mouseClick(button, Qt::LeftButton);
        }
        answered = true;
    };
    QTimer::singleShot(0, answer);
    QTest::mouseClick(window.findChild<QPushButton*>("goOnlineButton"), Qt::LeftButton);
    return answered && QTest::qWaitFor([]() { return hxNorva::getInstance()->isConnected(); }, 5000);
}

} // namespace

class chiroluxOnlineTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { hxGLCanvas::setDefaultFormat(); }

private slots:
    void initTestCase();
    void simulatedHandAppearsOnlineAndLeavesOffline();
    void twoHandsFitTheStartingView();
};

void chiroluxOnlineTest::initTestCase()
{
    QVERIFY(useFreshTestSettings());
    Q_INIT_RESOURCE(images);
}

void chiroluxOnlineTest::simulatedHandAppearsOnlineAndLeavesOffline()
{
    const quint16 port = freePort();
    QVERIFY(port != 0);
    ScenarioSender sender(simScenario::Static, port);
    sender.start();

    clxWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    hxGLCanvas* canvas = window.findChild<hxGLCanvas*>("canvas");
    QVERIFY(canvas);
    QCOMPARE(countFingerPixels(renderedPicture(canvas)).total(), 0);

    QVERIFY(goOnline(window, port));

    // Snap the view onto the hand from above, at once.
    window.findChild<QDoubleSpinBox*>("delaySpinBox")->setValue(0.0);
    QTest::mouseClick(window.findChild<QPushButton*>("centerTopButton"), Qt::LeftButton);
    const auto everyFingerShown = [canvas]() {
        const FingerPixels shown = countFingerPixels(renderedPicture(canvas));
        return shown.thumb > 20 && shown.index > 20 && shown.middle > 20 && shown.ring > 20;
    };
    QTRY_VERIFY_WITH_TIMEOUT(everyFingerShown(), 5000);

    // Going offline stops the canvas's loop and redraws it once (Qt defers a
    // redraw asked for less than a frame after the last one to the next turn
    // of the event loop). Without that redraw the last online picture would
    // stay.
    QTest::mouseClick(window.findChild<QPushButton*>("goOfflineButton"), Qt::LeftButton);
    QVERIFY(!hxNorva::getInstance()->isConnected());
    QTRY_COMPARE(countFingerPixels(renderedPicture(canvas)).total(), 0);
}

// Both simulated hands lie whole inside the view the program starts with:
// each shows its finger tips, and nothing drawn touches the canvas's edge.
void chiroluxOnlineTest::twoHandsFitTheStartingView()
{
    const quint16 port = freePort();
    QVERIFY(port != 0);
    ScenarioSender sender(simScenario::TwoHands, port);
    sender.start();

    clxWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    hxGLCanvas* canvas = window.findChild<hxGLCanvas*>("canvas");
    // The scene's box rides on a body that leaves the view by design, and
    // its markers stand on the floor far out: only the hands are looked at.
    for (const char* kind : {"showBodiesAct", "showSkyrodsAct", "showMeasurementToolsAct", "showMarkersAct"})
        window.findChild<QAction*>(kind)->trigger();
    QVERIFY(goOnline(window, port));

    // Pictures a tenth of a second apart, as the hands move.
    for (int pictures = 0; pictures < 5; ++pictures) {
        QTest::qWait(100);
        const QImage picture = renderedPicture(canvas);
        const int half = picture.height() / 2;
        QVERIFY(countFingerPixels(picture.copy(0, 0, picture.width(), half)).total() > 20);
        QVERIFY(countFingerPixels(picture.copy(0, half, picture.width(), picture.height() - half)).total() > 20);
        for (int x = 0; x < picture.width(); ++x)
            QVERIFY2(qGray(picture.pixel(x, 0)) < 20 && qGray(picture.pixel(x, picture.height() - 1)) < 20,
                     qPrintable(QStringLiteral("drawn at the top or bottom edge, x = %1").arg(x)));
        for (int y = 0; y < picture.height(); ++y)
            QVERIFY2(qGray(picture.pixel(0, y)) < 20 && qGray(picture.pixel(picture.width() - 1, y)) < 20,
                     qPrintable(QStringLiteral("drawn at the left or right edge, y = %1").arg(y)));
    }

    QTest::mouseClick(window.findChild<QPushButton*>("goOfflineButton"), Qt::LeftButton);
    QVERIFY(!hxNorva::getInstance()->isConnected());
}

QTEST_MAIN(chiroluxOnlineTest)
#include "tst_chiroluxOnline.moc"
