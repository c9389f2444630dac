#ifndef CLXSTATUSDIAGNOSTICS_H
#define CLXSTATUSDIAGNOSTICS_H

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QTimer;
class clxOscStream;
class hxNorva;
class tactileFeedback;

// The live figures of the status bar while the tracking facade is online:
// datagrams read per second, the last frame number, frames lost since going
// online, the hands and bodies of the last frame, while the tactile
// channel is open, commands sent per second, and the OSC stream's failed
// sends since going online. It samples the running counts of
// the facade and of the sender a few times a second rather than acting on
// every datagram, so that it costs the poll and the view nothing.
class clxStatusDiagnostics : public QObject
{
    Q_OBJECT

public:
    // Milliseconds between two samples.
    static const int refreshInterval = 500;

    clxStatusDiagnostics(hxNorva* norva, tactileFeedback* sender, QObject* parent = nullptr);

    QString getText() const;
    // The stream whose failed sends the figures count; none at construction.
    void setOscStream(const clxOscStream* stream);

signals:
    void textChanged(const QString& text);

public slots:
    // Sampling starts from the counts as they stand; the first figures come
    // one interval later.
    void start();
    // Clears the text: offline there is nothing to tell.
    void stop();
    void refresh();

private:
    void setText(const QString& text);

    hxNorva* norva;
    tactileFeedback* sender;
    const clxOscStream* oscStream = nullptr;
    QTimer* timer;
    QElapsedTimer clock;
    quint64 lastDatagrams = 0;
    quint64 lastCommands = 0;
    quint64 oscFailuresBefore = 0;
    QString text;
};

#endif // CLXSTATUSDIAGNOSTICS_H
