#ifndef TESTWINDOW_H
#define TESTWINDOW_H

#include <QObject>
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

#endif // TESTWINDOW_H
