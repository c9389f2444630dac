/*
 * A 10 ms timer repeatedly scans the application's top-level widgets, records each exposed
 * QMessageBox as a Box and dismisses it. OK is clicked when the box has that button; otherwise the
 * box is rejected. Tests read the records through count(), boxes() and last().
 */
#include "hxMessageBoxCatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QWindow>

#include <cassert>

hxMessageBoxCatcher::hxMessageBoxCatcher(QObject* parent)
    : QObject(parent)
{
    // The timer also fires inside a box's own modal event loop, so boxes opened with exec() are
    // caught.
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &hxMessageBoxCatcher::inspect);
    m_timer.start();
}

int hxMessageBoxCatcher::count() const
{
    return m_boxes.size();
}

const QList<hxMessageBoxCatcher::Box>& hxMessageBoxCatcher::boxes() const
{
    return m_boxes;
}

const hxMessageBoxCatcher::Box& hxMessageBoxCatcher::last() const
{
    assert(!m_boxes.isEmpty());
    return m_boxes.last();
}

bool hxMessageBoxCatcher::wait(int caughtBefore, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Each pass runs events for at most 10 ms, letting the timer run inspect(). With caughtBefore
    // 0, it returns true as soon as the first box is recorded.
    while (m_boxes.size() <= caughtBefore && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return m_boxes.size() > caughtBefore;
}

void hxMessageBoxCatcher::inspect()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        auto* box = qobject_cast<QMessageBox*>(window);
        // Closing a box before it is on screen would leave the window system
        // to focus a window that is gone.
        if (!box || !box->isVisible() || !box->windowHandle() || !box->windowHandle()->isExposed())
            continue;
        m_boxes.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                        box->parentWidget() != nullptr});
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    }
}
