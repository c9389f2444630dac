#ifndef CLXFEEDBACKRELAY_H
#define CLXFEEDBACKRELAY_H

#include <QMap>
#include <QObject>
#include <QPair>
#include <QVector>

#include <atomic>
#include <mutex>

// Carries what the tactile sender handled to the watchers in the GUI thread
// (the tactile monitor) without a queued call per command: the sender's
// thread merges each finger's newest strength, and the GUI thread takes what
// gathered at most once per pass of its event loop.
//
// Threads: add() may be called from any thread; the relay itself and
// feedbackHandled() belong to the thread the relay lives in.
class clxFeedbackRelay : public QObject
{
    Q_OBJECT

public:
    explicit clxFeedbackRelay(QObject* parent = nullptr);

signals:
    // Each finger's newest strength since the last emission, in hand and
    // finger order, once for the commands that were sent and once for those
    // that were not.
    void feedbackHandled(QVector<QPair<QPair<unsigned long, int>, double> > fbVector, double strength, bool sent);

public slots:
    void add(QVector<QPair<QPair<unsigned long, int>, double> > fbVector, double strength, bool sent);

private slots:
    void deliver();

private:
    std::mutex m_mutex;
    // Per finger (hand ID, finger index): the newest strength and whether it
    // went out.
    QMap<QPair<unsigned long, int>, QPair<double, bool> > m_pending;
    double m_strength;
    std::atomic<bool> m_noticePending;
};

#endif // CLXFEEDBACKRELAY_H
