// The scene canvas against decoded frames: the view presets turn the camera
// by the selected hand's side and orientation, and every tracked hand is
// drawn, not only the selected one.

#include "clxGLCanvas.h"
#include "hxNVTestServer.h"
#include "hxNorva.h"
#include "hxQuaternion.h"
#include "testHands.h"

#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(hxMatrix)

namespace {

// Turned about two axes so that a preset that forgets the hand's own
// orientation, or applies it the wrong way round, cannot pass.
hxMatrix handRotation()
{
    return hxMatrix().rotationZ(30.0) * hxMatrix().rotationX(10.0);
}

// Pixels of the finger colours (thumb blue, index red, middle green) in a
// band of rows; lighting darkens them, so hue decides.
int fingerPixels(const QImage& picture, int top, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            const int r = c.red(), g = c.green(), b = c.blue();
            if ((b > 60 && b > r * 3 / 2 && b > g * 3 / 2) || (r > 60 && r > g * 2 && r > b * 2)
                || (g > 60 && g > r * 2 && g > b * 3 / 2))
                ++count;
        }
    }
    return count;
}

} // namespace

class clxGLCanvasTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void viewPresetsTurnByTheHandsSide_data();
    void viewPresetsTurnByTheHandsSide();
    void everyTrackedHandIsDrawn();

private:
    // Feeds one frame and keeps it: no idle poll may clear it afterwards.
    void show(const QVector<hxNVTestServer::Hand>& hands);

    std::unique_ptr<hxNVTestServer> server;
    std::unique_ptr<clxGLCanvas> canvas;
};

void clxGLCanvasTest::init()
{
    server.reset(new hxNVTestServer);
    QVERIFY(server->goOnline());
    canvas.reset(new clxGLCanvas(nullptr));
    canvas->resize(400, 400);
    canvas->setNorvaServer(server->norva());
    canvas->show();
    QVERIFY(QTest::qWaitForWindowExposed(canvas.get()));
}

void clxGLCanvasTest::cleanup()
{
    canvas.reset();
    server.reset();
}

void clxGLCanvasTest::show(const QVector<hxNVTestServer::Hand>& hands)
{
    QVERIFY(server->feed(hxNVTestServer::datagram(1, hands)));
    server->norva()->pauseUpdate();
}

void clxGLCanvasTest::viewPresetsTurnByTheHandsSide_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("top");
    QTest::addColumn<hxMatrix>("turn");

    QTest::newRow("top, left hand") << 0 << true << hxMatrix().rotationX(-20.0) * hxMatrix().rotationZ(90.0);
    QTest::newRow("top, right hand") << 1 << true << hxMatrix().rotationX(160.0) * hxMatrix().rotationZ(-90.0);
    QTest::newRow("top, no side") << 2 << true << hxMatrix().rotationX(160.0) * hxMatrix().rotationZ(-90.0);
    QTest::newRow("thumb, left hand") << 0 << false << hxMatrix().rotationX(-90.0);
    QTest::newRow("thumb, right hand") << 1 << false << hxMatrix().rotationX(-90.0) * hxMatrix().rotationY(180.0);
}

void clxGLCanvasTest::viewPresetsTurnByTheHandsSide()
{
    QFETCH(int, side);
    QFETCH(bool, top);
    QFETCH(hxMatrix, turn);

    hxNVTestServer::Hand hand = flatHand();
    hand.id = 4;
    hand.side = side;
    hand.rotation = handRotation();
    show({hand});
    canvas->setHandID(4);
    canvas->setViewPosition(10.0, 20.0, 30.0);

    if (top)
        canvas->setViewTop();
    else
        canvas->setViewThumb();

    hxMatrix inverse;
    handRotation().fastInvert(inverse);
    QCOMPARE(canvas->getViewOrientation().toMatrix(), hxQuaternion().fromMatrix(turn * inverse).toMatrix());
    QCOMPARE(canvas->getViewPosition(), hxVector(0.0, 0.0, -400.0));
}

void clxGLCanvasTest::everyTrackedHandIsDrawn()
{
    hxNVTestServer::Hand upper = flatHand();
    upper.id = 0;
    upper.position = hxVector(-50.0, 150.0, 0.0);
    hxNVTestServer::Hand lower = flatHand();
    lower.id = 1;
    lower.position = hxVector(-50.0, -200.0, 0.0);
    show({upper, lower});
    canvas->setHandID(7);
    canvas->setViewPosition(0.0, 0.0, -1000.0);

    const QImage picture = canvas->grabFramebuffer();
    const int middle = picture.height() / 2;
    QVERIFY(fingerPixels(picture, 0, middle) > 50);
    QVERIFY(fingerPixels(picture, middle, picture.height()) > 50);

    server->goOffline();
    QCOMPARE(fingerPixels(canvas->grabFramebuffer(), 0, picture.height()), 0);
}

QTEST_MAIN(clxGLCanvasTest)
#include "tst_clxGLCanvas.moc"
