#ifndef CLXQUITSIGNALS_H
#define CLXQUITSIGNALS_H

#include <QObject>

class QSocketNotifier;

// Turns the signals that end a program from outside (SIGINT from the
// terminal, SIGTERM, SIGHUP when the session ends) into quitRequested() in
// the event loop, so that the viewer ends as when the user closes its
// window: the actuators are told 0 and the preferences are saved. The
// handler only writes a byte to a socket pair and restores the default
// action, so a second signal ends a program that does not close.
// One instance at a time, created after the application object.
//
// Threads: the handler runs in whichever thread the system picks and only
// writes to the socket; the object itself, its notifier and quitRequested()
// belong to the GUI thread.
class clxQuitSignals : public QObject
{
    Q_OBJECT

public:
    explicit clxQuitSignals(QObject* parent = nullptr);
    ~clxQuitSignals() override;

signals:
    void quitRequested();

private:
    void readSignal();

    QSocketNotifier* notifier;
};

#endif // CLXQUITSIGNALS_H
