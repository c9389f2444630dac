// Writes one plain int from a QThread's run() and from the main thread's
// event loop while that thread runs, with nothing ordering the two: the race
// has the stacks every race of the project has, below QThread's start and
// the event loop. Exits 0 when nothing stops it.

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace {

int shared = 0;

// Writes, then stays alive long enough for the main thread's write to land
// while it runs.
class Writer : public QThread
{
protected:
    void run() override
    {
        shared = 1;
        msleep(300);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Writer writer;
    QObject::connect(&writer, &QThread::finished, &app, &QCoreApplication::quit);
    QTimer::singleShot(100, [] { shared = 2; });
    writer.start();
    const int status = app.exec();
    writer.wait();
    // Read, so that the writes are kept.
    qInfo("last written: %d", shared);
    return status;
}
