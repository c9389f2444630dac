/*
 * Merges feedback from any thread and hands it to this object's thread in at most one queued
 * deliver() at a time. add() merges under the mutex, and the atomic flag posts deliver only when
 * none is already pending; deliver swaps out the gathered map and emits it split by whether each
 * finger's command was sent.
 */
#include "clxFeedbackRelay.h"

clxFeedbackRelay::clxFeedbackRelay(QObject* parent)
    : QObject(parent)
    , m_strength(0.0)
    , m_noticePending(false)
{
}

void clxFeedbackRelay::add(QVector<QPair<QPair<unsigned long, int>, double> > fbVector, double strength, bool sent)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& element : fbVector)
            m_pending.insert(element.first, qMakePair(element.second, sent));
        m_strength = strength;
    }
    if (!m_noticePending.exchange(true))
        QMetaObject::invokeMethod(this, "deliver", Qt::QueuedConnection);
}

void clxFeedbackRelay::deliver()
{
    // The flag is cleared before the map is taken, so an add() racing with this delivery posts
    // another deliver rather than having its data left waiting.
    m_noticePending = false;
    QMap<QPair<unsigned long, int>, QPair<double, bool> > pending;
    double strength;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        pending.swap(m_pending);
        strength = m_strength;
    }
    QVector<QPair<QPair<unsigned long, int>, double> > sent;
    QVector<QPair<QPair<unsigned long, int>, double> > notSent;
    for (auto finger = pending.cbegin(); finger != pending.cend(); ++finger)
        (finger.value().second ? sent : notSent).append(qMakePair(finger.key(), finger.value().first));
    if (!sent.isEmpty())
        emit feedbackHandled(sent, strength, true);
    if (!notSent.isEmpty())
        emit feedbackHandled(notSent, strength, false);
}
