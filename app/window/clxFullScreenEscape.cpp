#include "clxFullScreenEscape.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

clxFullScreenEscape::clxFullScreenEscape(QWidget* window)
    : QObject(window)
    , window(window)
{
    qApp->installEventFilter(this);
}

bool clxFullScreenEscape::isEscapeInFullScreen(QEvent* event) const
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const QKeyEvent* key = static_cast<QKeyEvent*>(event);
    return key->matches(QKeySequence::Cancel) && window->isFullScreen() && QApplication::activeWindow() == window
           && !QApplication::activePopupWidget();
}

bool clxFullScreenEscape::eventFilter(QObject* watched, QEvent* event)
{
    if (!isEscapeInFullScreen(event))
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Claiming the key keeps it from the shortcuts; it then comes as a
        // key press, which ends at the window when no widget in it wants it.
        event->accept();
        return true;
    }
    if (watched != window)
        return QObject::eventFilter(watched, event);
    emit leaveFullScreenRequested();
    return true;
}
