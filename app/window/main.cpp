// Entry point: the Qt application with the names that decide where the
// preferences live, the start options, and the main window (or, without a
// display, the installation check).

#include "clxCheckCommand.h"
#include "clxQuitSignals.h"
#include "clxStartOptions.h"
#include "clxThreadPriority.h"
#include "clxWindow.h"
#include "hxGLCanvas.h"
#include "hxNorva.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Help, version and usage errors need no display: the options are read
    // before the GUI starts, Qt's own ones left in place for it.
    clxStartOptions options;
    {
        QCoreApplication console(argc, argv);
        const int early = options.parse(QCoreApplication::arguments());
        std::fputs(options.output().toLocal8Bit().constData(), stdout);
        std::fputs(options.errorOutput().toLocal8Bit().constData(), stderr);
        if (early != clxStartOptions::Run)
            return early;
        // The installation check needs no display either: it runs here and
        // the GUI never starts.
        if (options.check() > 0.0) {
            QCoreApplication::setApplicationName(QStringLiteral("Chirolux"));
            QCoreApplication::setOrganizationName(QStringLiteral("Velmar"));
            return clxCheckCommand::run(options.port(), options.check(), options.json());
        }
    }

    Q_INIT_RESOURCE(images);

    hxGLCanvas::setDefaultFormat();

    int result = 0;
    {
        QApplication application(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Chirolux"));
        QCoreApplication::setOrganizationName(QStringLiteral("Velmar"));

        clxWindow window;
        // Ended from outside, the viewer closes its boxes and its window as a
        // user would.
        clxQuitSignals quitSignals;
        QObject::connect(&quitSignals, &clxQuitSignals::quitRequested, &window, &clxWindow::quit);
        window.show();
        // The renderer's threads may start with the window's GL context or
        // with its first frame: both are lowered.
        const qint64 loopThread = hxNorva::getInstance()->loopThreadNativeId();
        clxThreadPriority::favour(loopThread);
        QTimer::singleShot(1000, &window, [loopThread] { clxThreadPriority::favour(loopThread); });
        options.apply(window);
        result = application.exec();
    }
    Q_CLEANUP_RESOURCE(images);
    return result;
}
