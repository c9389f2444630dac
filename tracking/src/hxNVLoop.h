// The tracking loop: once the facade is online it waits on the data socket
// in a thread of its own, decodes the newest datagram, runs the frame step
// (the running demo and the tactile commands it gives) at once and publishes
// the frame with the step's state as one immutable snapshot; a decoded frame
// then goes to the frame sink (the OSC stream), if any. Receiving,
// stepping and sending thus never wait for a paint, and the GUI thread never
// waits for a datagram.
//
// Playing a recording, the loop takes its datagrams from a playback in place
// of the socket and treats them exactly as received ones. While a recorder
// records, every datagram read from the socket goes to it, stamped with its
// arrival, before any is decoded; so does it to an inbox that is set (the
// installation check listening along).
//
// Each wake-up by the socket reads at most one batch of datagrams (the
// library's bound) and steps the newest; what is left keeps the socket
// readable for the next wake-up, so that commands, publishing and the
// silence timer have their turn between two batches however fast datagrams
// arrive.
//
// A second without any datagram clears the frame, as a first poll would give
// up on such a server. Paused, the loop reads nothing: what arrives waits in
// the socket or is dropped, and the last snapshot stays.
//
// Threads: the object lives in the loop thread. From any other thread only
// run(), end(), newest() and acknowledge() may be called; everything else
// belongs to the loop thread and is reached through run(): the playback is
// created, driven and ended there, and the recorder is handed datagrams
// there. A command given before a datagram reaches the socket is applied
// before that datagram is decoded.
#ifndef HXNVLOOP_H
#define HXNVLOOP_H

#include "hxNVFrame.h"
#include "hxNVFrameStatistics.h"
#include "hxNVSnapshot.h"
#include "hxRecording.h"

#include <QObject>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

class QSocketNotifier;
class QTimer;
class hxNVFrameSink;
class hxNVFrameStep;
class hxDatagramInbox;
class hxNVPlayback;
class hxRecorder;

class hxNVLoop : public QObject
{
    Q_OBJECT

public:
    hxNVLoop();
    ~hxNVLoop() override;

    // Runs the command in the loop thread between two frames and returns
    // true once it ran; in the loop thread itself the command runs at once.
    // No lock is held while the command runs. Once end() was called the
    // command is refused: it does not run anywhere and run() returns false at
    // once, so that no caller waits for a thread that is gone.
    bool run(const std::function<void()>& command);
    // Ends the loop thread's event loop and returns when the thread has
    // ended. Every command queued until now runs before, every later one is
    // refused. Not from the loop thread.
    void end();
    // The newest published snapshot; never null.
    std::shared_ptr<const hxNVSnapshot> newest() const;
    // Re-arms published() after a notice was taken.
    void acknowledge();

    // Loop thread. Receiving starts from the frame the first poll decoded
    // and the datagram count it left; stop() ends it before the library is
    // closed.
    void start(norvalib_handle* handle, const hxNVFrame& first);
    // Plays the recording in place of a socket, from its first datagram.
    void startPlayback(std::shared_ptr<const QVector<hxRecordedDatagram> > datagrams);
    // Ends receiving or playing.
    void stop();
    // Pausing a playback stops it where it is.
    void setPaused(bool paused);
    // The playback's controls; null until a recording was played.
    hxNVPlayback* playback() const { return m_playback; }
    // The recorder that datagrams read from the socket go to while it
    // records; it must outlive the loop.
    void setRecorder(hxRecorder* recorder);
    // The inbox that every datagram read from the socket also goes to,
    // stamped with its arrival; null for none.
    void setInbox(hxDatagramInbox* inbox);
    // Reads and steps the newest datagram waiting now, as if the socket had
    // woken the loop; paused as well.
    void receive();
    // The step every frame runs, or none; the caller keeps it alive until it
    // is replaced.
    void setStep(hxNVFrameStep* step);
    // What takes every decoded frame after the step, or none; the caller
    // keeps it alive until it is replaced.
    void setSink(hxNVFrameSink* sink);
    // Publishes the current frame again with the step's state as it is now:
    // after a command changed that state, its picture still goes with the
    // frame it belongs to.
    void publish();

signals:
    // A snapshot was published; not emitted again until acknowledge(), so
    // that a slow receiver gets one notice however many frames went by.
    void published();

private slots:
    void runCommands();

private:
    // A command waiting to run and the promise its caller waits on: true
    // once it ran, false when it was refused.
    struct Command
    {
        std::function<void()> run;
        std::promise<bool> done;
    };

    bool enqueue(Command* command);
    void refuseCommands();
    void readSocket();
    void startSilenceTimer();
    void playDatagram(const QByteArray& data);
    void clearSilentFrame();
    static void record(void* loop, const char* data, std::size_t length);
    // `decoded`: the frame comes from a datagram just decoded, rather than
    // cleared after a bad datagram or a silence.
    void stepAndPublish(bool decoded);

    // Commands given from other threads, run in order by runCommands(); none
    // is taken once m_ending is set.
    std::mutex m_commandMutex;
    std::deque<Command*> m_commands;
    bool m_ending;
    mutable std::mutex m_snapshotMutex;
    std::shared_ptr<const hxNVSnapshot> m_newest;
    std::atomic<bool> m_noticePending;

    // Loop thread only.
    norvalib_handle* m_handle;
    QSocketNotifier* m_notifier;
    QTimer* m_silenceTimer;
    hxNVPlayback* m_playback;
    hxRecorder* m_recorder;
    hxDatagramInbox* m_inbox;
    hxNVFrameStep* m_step;
    hxNVFrameSink* m_sink;
    hxNVFrame m_frame;
    hxNVFrameStatistics m_statistics;
    // The library's datagram count when the statistics last took it.
    uint64_t m_datagramsCounted;
    uint64_t m_decodedFrames;
    uint64_t m_serial;
    bool m_paused;
};

#endif // HXNVLOOP_H
