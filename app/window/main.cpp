// Entry point: the Qt application with the names that decide where the
// preferences live, the start options, and the main window.

#include "clxStartOptions.h"
#include "clxWindow.h"
#include "hxGLCanvas.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>

int main(int argc, char* argv[])
{
    // Help, version and usage errors need no display: answer them before the
    // GUI starts. A single-dash word may be one of Qt's own options, which
    // only the GUI application takes away; those command lines are parsed
    // again once it has.
    {
        QCoreApplication console(argc, argv);
        const QStringList arguments = QCoreApplication::arguments();
        clxStartOptions options;
        const int early = options.parse(arguments);
        const bool qtOptions = std::any_of(arguments.begin() + 1, arguments.end(), [](const QString& argument) {
            return argument.size() > 2 && argument.startsWith(QLatin1Char('-')) && argument.at(1) != QLatin1Char('-');
        });
        if (early == clxStartOptions::Success || (early == clxStartOptions::UsageError && !qtOptions)) {
            std::fputs(options.output().toLocal8Bit().constData(), stdout);
            std::fputs(options.errorOutput().toLocal8Bit().constData(), stderr);
            return early;
        }
    }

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
