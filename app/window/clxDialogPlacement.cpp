#include "clxDialogPlacement.h"

#include <QDomDocument>
#include <QDomElement>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// The screen's available area that holds the widget's window.
QRect availableArea(const QWidget* widget)
{
    QScreen* screen = widget->window()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The rectangle moved, not resized, as little as it takes to lie within the
// area; one larger than the area keeps to its top left corner.
QPoint keptWithin(const QRect& rect, const QRect& area)
{
    if (area.isEmpty())
        return rect.topLeft();
    const int x = qMax(area.left(), qMin(rect.left(), area.right() + 1 - rect.width()));
    const int y = qMax(area.top(), qMin(rect.top(), area.bottom() + 1 - rect.height()));
    return QPoint(x, y);
}

int overlap(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : common.width() * common.height();
}

} // namespace

clxDialogPlacement::clxDialogPlacement(QWidget* dialog, QWidget* view, const QString& tag)
    : QObject(dialog)
    , dialog(dialog)
    , view(view)
    , tag(tag)
{
    dialog->installEventFilter(this);
}

QRect clxDialogPlacement::centralPart(const QRect& view)
{
    return view.adjusted(view.width() / 3, view.height() / 3, -view.width() / 3, -view.height() / 3);
}

bool clxDialogPlacement::eventFilter(QObject* watched, QEvent* event)
{
    // Before the dialog's own handling, which would centre it over the
    // window.
    if (watched == dialog && event->type() == QEvent::Show && !event->spontaneous()) {
        place();
    } else if (watched == dialog && event->type() == QEvent::Hide && !event->spontaneous()) {
        QPoint where;
        if (movedByUser(&where)) {
            userPlaced = true;
            userPlace = where;
        }
    }
    return QObject::eventFilter(watched, event);
}

void clxDialogPlacement::place()
{
    const QRect screen = availableArea(view);
    const QSize size = dialog->frameGeometry().size();
    const QPoint wanted = userPlaced ? userPlace : besideView(size, screen);
    dialog->move(keptWithin(QRect(wanted, size), screen));
    openedAt = dialog->pos();
}

// Beside the view, else over a corner of it: the first of these places
// that, kept on the screen, stays clear of the view's middle; when none
// does, the one that covers least of it.
QPoint clxDialogPlacement::besideView(const QSize& size, const QRect& screen) const
{
    const QRect shown(view->mapToGlobal(QPoint(0, 0)), view->size());
    const QRect middle = centralPart(shown);
    const QPoint candidates[] = {
        QPoint(shown.right() + 1, shown.top()),
        QPoint(shown.left() - size.width(), shown.top()),
        QPoint(shown.right() + 1 - size.width(), shown.top()),
        shown.topLeft(),
    };
    QPoint best;
    int bestOverlap = -1;
    for (const QPoint& candidate : candidates) {
        const QPoint kept = keptWithin(QRect(candidate, size), screen);
        const int covered = overlap(QRect(kept, size), middle);
        if (covered == 0)
            return kept;
        if (bestOverlap < 0 || covered < bestOverlap) {
            best = kept;
            bestOverlap = covered;
        }
    }
    return best;
}

bool clxDialogPlacement::movedByUser(QPoint* where) const
{
    if (dialog->pos() == openedAt)
        return false;
    *where = dialog->pos();
    return true;
}

void clxDialogPlacement::writeXMLSettings(QDomDocument& document, QDomElement& parent) const
{
    QPoint where = userPlace;
    const bool placed = (dialog->isVisible() && movedByUser(&where)) || userPlaced;
    if (!placed)
        return;
    QDomElement element = document.createElement(tag);
    element.setAttribute(QStringLiteral("X"), QString::number(where.x()));
    element.setAttribute(QStringLiteral("Y"), QString::number(where.y()));
    parent.appendChild(element);
}

bool clxDialogPlacement::readXMLSettings(const QDomElement& element)
{
    if (element.tagName() != tag)
        return false;
    bool xRead = false;
    bool yRead = false;
    const int x = element.attribute(QStringLiteral("X")).toInt(&xRead);
    const int y = element.attribute(QStringLiteral("Y")).toInt(&yRead);
    // Half a place would put the dialog somewhere nobody chose.
    if (xRead && yRead) {
        userPlaced = true;
        userPlace = QPoint(x, y);
    }
    return true;
}
