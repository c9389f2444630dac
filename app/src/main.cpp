// Entry point: the Qt application with the names that decide where the
// preferences live, the start options, and the main window.

#include "clxStartOptions.h"
#include "clxWindow.h"
#include "hxGLCanvas.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    Q_INIT_RESOURCE(images);

    hxGLCanvas::setDefaultFormat();

    int result = 0;
    {
        QApplication application(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Chirolux"));
        QCoreApplication::setOrganizationName(QStringLiteral("Velmar"));

        // Qt has taken its own options (-platform and the like) by now.
        clxStartOptions options;
        result = options.parse(QCoreApplication::arguments());
        std::fputs(options.output().toLocal8Bit().constData(), stdout);
        std::fputs(options.errorOutput().toLocal8Bit().constData(), stderr);
        if (result == clxStartOptions::Run) {
            clxWindow window;
            window.show();
            options.apply(window);
            result = application.exec();
        }
    }
    Q_CLEANUP_RESOURCE(images);
    return result;
}
