// Frame time of the scene canvas drawing the simulator's two-hand scene, set
// beside the same frame replayed from one display list compiled once: the
// cost of the canvas's own way of drawing over the least the GL can do with
// this geometry. Run under an X server: frame_bench [frames]

#include "clxGLCanvas.h"
#include "hxGLCanvas.h"
#include "hxNVTestServer.h"
#include "hxNorva.h"
#include "simScenario.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <GL/gl.h>

#include <cstdio>

namespace {

// The scene canvas, timed per frame up to glFinish(); in replay mode its
// scene is compiled into one list on the first frame and called afterwards.
class TimedCanvas : public clxGLCanvas
{
public:
    TimedCanvas() : clxGLCanvas(nullptr) {}
    ~TimedCanvas() override
    {
        makeCurrent();
        if (list)
            glDeleteLists(list, 1);
    }

    bool replay = false;

    // One frame as a paint draws it, in the widget's own frame buffer; Qt
    // may postpone a repaint() asked for too soon after the last.
    qint64 timedFrame()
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
};

double millisecondsPerFrame(TimedCanvas& canvas, bool replay, int frames)
{
    canvas.replay = replay;
    canvas.timedFrame(); // compiles what is to be compiled
    qint64 nanoseconds = 0;
    for (int i = 0; i < frames; ++i)
        nanoseconds += canvas.timedFrame();
    return nanoseconds / 1e6 / frames;
}

} // namespace

int main(int argc, char** argv)
{
    hxGLCanvas::setDefaultFormat();
    QApplication application(argc, argv);
    const int frames = argc > 1 ? QByteArray(argv[1]).toInt() : 300;

    TimedCanvas canvas;
    canvas.resize(800, 600);
    hxNVTestServer server;
    canvas.setNorvaServer(server.norva());
    canvas.show();
    if (!QTest::qWaitForWindowExposed(&canvas) || !server.goOnline()) {
        std::fprintf(stderr, "no window or no connection\n");
        return 1;
    }
    const simScenario scenario(simScenario::TwoHands);
    if (!server.feed(scenario.datagram(1, 0.5))) {
        std::fprintf(stderr, "the scenario's frame was not decoded\n");
        return 1;
    }
    server.norva()->pauseUpdate();
    canvas.setHandID(server.norva()->getHandIDByIndex(0));
    canvas.setViewTop();
    canvas.setViewPosition(0.0, 0.0, -700.0);

    const double drawn = millisecondsPerFrame(canvas, false, frames);
    const double replayed = millisecondsPerFrame(canvas, true, frames);
    std::printf("two hands, %d frames of %dx%d\n", frames, canvas.width(), canvas.height());
    std::printf("  canvas drawing:       %8.3f ms/frame\n", drawn);
    std::printf("  one prebuilt list:    %8.3f ms/frame\n", replayed);
    std::printf("  ratio:                %8.2f\n", drawn / replayed);
    server.goOffline();
    return 0;
}
