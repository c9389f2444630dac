// Frame time of the scene canvas drawing the simulator's two-hand scene at
// the view the program starts with, in a window of 1024 x 860 beside a side
// panel, set side by side in one run:
// - paintGL alone, timed up to glFinish();
// - the full repaint, from asking the canvas to redraw until its frame is on
//   the screen (paint, and whatever composition the toolkit does);
// - the same scene replayed from one display list compiled once: the least
//   the GL can do with this geometry;
// - paintGL of the mirror demo at the same view, with the mirror level below
//   the hands, and level through their palms, cutting them; with the
//   primitives such a frame gives the GL.
// It also counts the primitives a hand is drawn with in that view (GLU's
// spheres and tubes are mostly quad strips: a quad is two triangles). Each
// figure is the median of the frames, which a busy machine disturbs least.
// Run under an X server:
// frame_bench [frames]

#include "clxGLCanvas.h"
#include "hxGLCanvas.h"
#include "hxNVTestServer.h"
#include "hxNorva.h"
#include "simScenario.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QTest>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The scene canvas, timed per frame; in replay mode its scene is compiled
// into one list on the first frame and called afterwards.
class TimedCanvas : public clxGLCanvas
{
public:
    TimedCanvas() : clxGLCanvas(nullptr)
    {
        connect(this, &TimedCanvas::frameSwapped, [this]() { ++swaps; });
    }
    ~TimedCanvas() override
    {
        makeCurrent();
        if (list)
            glDeleteLists(list, 1);
    }

    bool replay = false;

    // One frame as a paint draws it, without showing it.
    qint64 paintedFrame()
    {
        makeCurrent();
        QElapsedTimer clock;
        clock.start();
        paintGL();
        glFinish();
        const qint64 nanoseconds = clock.nsecsElapsed();
        doneCurrent();
        return nanoseconds;
    }

    // One frame from the request to redraw until it has been shown. The
    // toolkit may finish a frame later than the request returns.
    qint64 shownFrame()
    {
        const int before = swaps;
        QElapsedTimer clock;
        clock.start();
        updateGL();
        while (swaps == before && clock.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        return clock.nsecsElapsed();
    }

    // Primitives the GL was given for one frame of the scene, as it counts
    // them: a triangle, or a quad of a strip, is one.
    long primitivesDrawn()
    {
        makeCurrent();
        QOpenGLExtraFunctions* gl = context()->extraFunctions();
        GLuint query = 0;
        gl->glGenQueries(1, &query);
        gl->glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        paintGL();
        gl->glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint primitives = 0;
        gl->glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
        gl->glDeleteQueries(1, &query);
        doneCurrent();
        return long(primitives);
    }

protected:
    void glDrawScene() override
    {
        if (!replay) {
            clxGLCanvas::glDrawScene();
            return;
        }
        if (!list) {
            list = glGenLists(1);
            glNewList(list, GL_COMPILE);
            clxGLCanvas::glDrawScene();
            glEndList();
        }
        glCallList(list);
    }

private:
    GLuint list = 0;
    int swaps = 0;
};

// Heights of the level mirror: the joints of the scenario's hands, palms to
// the floor, lie between heights of about -20 and 45 mm.
const double mirrorBelowHands = -100.0;
const double mirrorThroughHands = 20.0;

template <class Frame>
double millisecondsPerFrame(int frames, Frame frame)
{
    frame(); // compiles what is to be compiled
    std::vector<qint64> nanoseconds;
    for (int i = 0; i < frames; ++i)
        nanoseconds.push_back(frame());
    std::nth_element(nanoseconds.begin(), nanoseconds.begin() + frames / 2, nanoseconds.end());
    return nanoseconds[frames / 2] / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    hxGLCanvas::setDefaultFormat();
    QApplication application(argc, argv);
    const int frames = qMax(1, argc > 1 ? QByteArray(argv[1]).toInt() : 300);

    // The canvas beside a panel, as in the viewer's window.
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* canvas = new TimedCanvas;
    canvas->setFixedSize(1024, 860);
    layout->addWidget(canvas);
    auto* panel = new QLabel(QStringLiteral("side panel"));
    panel->setFixedWidth(320);
    layout->addWidget(panel);

    hxNVTestServer server;
    canvas->setNorvaServer(server.norva());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window) || !server.goOnline()) {
        std::fprintf(stderr, "no window or no connection\n");
        return 1;
    }
    const simScenario scenario(simScenario::TwoHands);
    const auto showScene = [&server, &scenario](quint32 frame) {
        server.norva()->resumeUpdate();
        if (!server.feed(scenario.datagram(frame, 0.5))) {
            std::fprintf(stderr, "the scenario's frame was not decoded\n");
            return false;
        }
        server.norva()->pauseUpdate();
        return true;
    };
    if (!showScene(1))
        return 1;
    canvas->setHandID(server.norva()->getHandIDByIndex(0));
    // Where the viewer's window puts the view.
    canvas->setViewPosition(0.0, 0.0, -400.0);
    QTest::qWait(200);

    const int hands = server.norva()->getNbHand();
    const double painted = millisecondsPerFrame(frames, [canvas]() { return canvas->paintedFrame(); });
    const long primitives = canvas->primitivesDrawn();
    const double shown = millisecondsPerFrame(frames, [canvas]() { return canvas->shownFrame(); });
    canvas->replay = true;
    const double replayed = millisecondsPerFrame(frames, [canvas]() { return canvas->paintedFrame(); });
    canvas->replay = false;

    // Starting a demo takes a frame of its own from the tracking loop, and
    // the hands may leave the facade's records on the way: the scene is
    // given again before each figure, which counts only if they stayed.
    canvas->startDemo(DEMO_MIRROR);
    quint32 frame = 1;
    bool handsStayed = true;
    struct MirrorFigures
    {
        double milliseconds = 0.0;
        long primitives = 0;
    };
    const auto mirrorAt = [&](double height) {
        MirrorFigures figures;
        canvas->setMirrorMatrix(hxMatrix().translation(0.0, 0.0, height));
        if (!showScene(++frame))
            return figures;
        figures.milliseconds = millisecondsPerFrame(frames, [canvas]() { return canvas->paintedFrame(); });
        figures.primitives = canvas->primitivesDrawn();
        handsStayed = handsStayed && server.norva()->getNbHand() == hands;
        return figures;
    };
    const MirrorFigures mirrorBelow = mirrorAt(mirrorBelowHands);
    const MirrorFigures mirrorThrough = mirrorAt(mirrorThroughHands);
    if (!handsStayed)
        std::fprintf(stderr, "the hands left the facade's records during the mirror's frames\n");

    std::printf("%d hands at the starting view, %d frames of %dx%d\n", hands, frames, canvas->width(),
                canvas->height());
    std::printf("  primitives per hand:    %8ld\n", hands ? primitives / hands : 0);
    std::printf("  paintGL:                %8.3f ms/frame\n", painted);
    std::printf("  full repaint:           %8.3f ms/frame (%.2f x paintGL)\n", shown, shown / painted);
    std::printf("  one prebuilt list:      %8.3f ms/frame (paintGL %.2f x)\n", replayed, painted / replayed);
    std::printf("  mirror below the hands: %8.3f ms/frame (paintGL), %ld primitives\n", mirrorBelow.milliseconds,
                mirrorBelow.primitives);
    std::printf("  mirror through them:    %8.3f ms/frame (paintGL), %ld primitives\n", mirrorThrough.milliseconds,
                mirrorThrough.primitives);
    server.goOffline();
    return 0;
}
