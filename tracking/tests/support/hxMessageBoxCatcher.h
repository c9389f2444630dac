// Answers the modal message boxes that code under test opens: while it lives it
// watches for a visible QMessageBox, records its title, text and buttons and
// closes it (with OK when it has one), so that a test can check what the user
// would have been told without blocking on the box's event loop.
//
//     hxMessageBoxCatcher catcher;
//     dialog->clickOk();                // opens a warning and returns
//     QCOMPARE(catcher.count(), 1);
//     QCOMPARE(catcher.last().title, QString("Online setting"));
//
// wait() runs the event loop until a box has been caught, for boxes that
// appear later (for example after a time-out).
#ifndef HXMESSAGEBOXCATCHER_H
#define HXMESSAGEBOXCATCHER_H

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

class hxMessageBoxCatcher : public QObject
{
    Q_OBJECT

public:
    struct Box
    {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        bool hasParent;
    };

    explicit hxMessageBoxCatcher(QObject* parent = nullptr);

    int count() const;
    const QList<Box>& boxes() const;
    // The last box caught; count() must be at least 1.
    const Box& last() const;
    // Runs the event loop until count() exceeds `caughtBefore`, at most
    // timeoutMs. True when a new box was caught.
    bool wait(int caughtBefore = 0, int timeoutMs = 5000);

private:
    void inspect();

    QTimer m_timer;
    QList<Box> m_boxes;
};

#endif // HXMESSAGEBOXCATCHER_H
