// Performs the first poll after going online, so that the user interface stays
// responsive while the first datagram is awaited. A stop request takes effect
// when that poll returns, at most one poll time-out later: a stopped worker
// reports nothing.
#ifndef HXNVTHREAD_H
#define HXNVTHREAD_H

#include <QThread>

#include <atomic>

class hxNorva;

class hxNVThread : public QThread
{
    Q_OBJECT

public:
    explicit hxNVThread(hxNorva* norva);

    // Starts one attempt with the priority of the calling thread; clears an
    // earlier stop request.
    void startFirstPoll();
    // True from stop() until the next startFirstPoll(), also after run() ended.
    bool isStopped() const;

public slots:
    void stop();

signals:
    void connected();
    void failed();

protected:
    void run() override;

private:
    hxNorva* m_norva;
    std::atomic<bool> m_stopped;
};

#endif // HXNVTHREAD_H
