// Entry point: the Qt application with the names that decide where the
// preferences live, and the main window.

#include "clxWindow.h"
#include "hxGLCanvas.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    Q_INIT_RESOURCE(images);

    hxGLCanvas::setDefaultFormat();

    int result = 0;
    {
        QApplication application(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Chirolux"));
        QCoreApplication::setOrganizationName(QStringLiteral("Velmar"));

        clxWindow window;
        window.show();
        result = application.exec();
    }
    Q_CLEANUP_RESOURCE(images);
    return result;
}
