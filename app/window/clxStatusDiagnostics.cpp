/*
 * Builds the status bar's live figures while online. start() takes the current counts as a
 * baseline and starts a timer; each refresh() turns the growth since the previous sample into
 * rates over the time actually measured; setText() signals only when the text changes. A refresh
 * that finds the facade offline stops the timer and clears the text.
 */
#include "clxStatusDiagnostics.h"

#include "clxOscStream.h"
#include "hxNorva.h"
#include "tactileFeedback.h"

#include <QTimer>

namespace {

int perSecond(quint64 count, qint64 milliseconds)
{
    // Rates use the measured time rather than the nominal interval: 600 datagrams over 500 ms give
    // 1200/s. A zero span gives 0 instead of dividing by zero.
    return milliseconds > 0 ? qRound(double(count) * 1000.0 / double(milliseconds)) : 0;
}

} // namespace

clxStatusDiagnostics::clxStatusDiagnostics(hxNorva* norva, tactileFeedback* sender, QObject* parent)
    : QObject(parent)
    , norva(norva)
    , sender(sender)
    , timer(new QTimer(this))
{
    timer->setInterval(refreshInterval);
    connect(timer, &QTimer::timeout, this, &clxStatusDiagnostics::refresh);
}

QString clxStatusDiagnostics::getText() const
{
    return text;
}

void clxStatusDiagnostics::setOscStream(const clxOscStream* stream)
{
    oscStream = stream;
}

void clxStatusDiagnostics::start()
{
    // OSC failures count from this point on, so failures from before this start are not shown.
    oscFailuresBefore = oscStream ? oscStream->getFailedCount() : 0;
    lastDatagrams = norva->getFrameStatistics().getDatagrams();
    lastCommands = sender->getSentCount();
    clock.start();
    timer->start();
}

void clxStatusDiagnostics::stop()
{
    timer->stop();
    setText(QString());
}

void clxStatusDiagnostics::refresh()
{
    if (!norva->isConnected()) {
        stop();
        return;
    }
    // restart() gives the time since the previous sample and starts timing the next one.
    const qint64 elapsed = clock.restart();
    const hxNVFrameStatistics& statistics = norva->getFrameStatistics();
    const quint64 datagrams = statistics.getDatagrams();
    const quint64 commands = sender->getSentCount();

    const int hands = norva->getNbHand();
    const int bodies = norva->getNbBody();
    QString figures = tr("%1 datagrams/s · frame %2 · %3 lost · %4, %5")
                          .arg(perSecond(datagrams - lastDatagrams, elapsed))
                          .arg(statistics.getLastFrame())
                          .arg(statistics.getLostFrames())
                          .arg(hands == 1 ? tr("1 hand") : tr("%1 hands").arg(hands))
                          .arg(bodies == 1 ? tr("1 body") : tr("%1 bodies").arg(bodies));
    if (sender->getInit())
        figures += tr(" · %1 commands/s").arg(perSecond(commands - lastCommands, elapsed));
    // Counted since start() rather than per interval, so once a send fails the note stays until
    // the next start().
    const quint64 oscFailures = oscStream ? oscStream->getFailedCount() - oscFailuresBefore : 0;
    if (oscFailures > 0)
        figures += oscFailures == 1 ? tr(" · OSC: 1 failed send") : tr(" · OSC: %1 failed sends").arg(oscFailures);
    lastDatagrams = datagrams;
    lastCommands = commands;
    setText(figures);
}

void clxStatusDiagnostics::setText(const QString& text)
{
    if (text == this->text)
        return;
    this->text = text;
    emit textChanged(text);
}
