#ifndef TESTWINDOW_H
#define TESTWINDOW_H

#include <QDir>
#include <QObject>
#include <QStandardPaths>
#include <QString>

// A named child of a window under test. A missing one ends the test program:
// it means the test names a widget the window no longer has.
template <typename T>
T* namedChild(const QObject* parent, const QString& name)
{
    T* object = parent->findChild<T*>(name);
    if (!object)
        qFatal("no child %s", qPrintable(name));
    return object;
}

// The window reads its preferences when it opens and writes them when it
// closes. Tests keep them in Qt's test location, emptied here, so that no
// window sees what an earlier one saved and none writes the user's file.
inline bool useFreshTestSettings()
{
    QStandardPaths::setTestModeEnabled(true);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
}

#endif // TESTWINDOW_H
