// The one process-wide gateway to the tracking server. It opens the
// measurement protocol library, announces connection changes and new frames
// with signals, and answers queries about the hands, fingers, bodies, Skyrods,
// measurement tools and markers of a frame by identifier.
//
// States: Offline (no library handle), Connecting (handle open, the worker
// thread awaits the first datagram behind the progress dialog), Online
// (the tracking loop receives and decodes every datagram in a thread of its
// own, runs the frame step there at once and publishes snapshots) and
// Playing back (the loop plays a recording's datagrams at their recorded
// times instead; to everything else this is online). Online, a recording of
// the datagrams received may be made; going offline ends it, and going
// online ends a playback.
//
// Threads: the facade belongs to the GUI thread. Its queries answer from the
// snapshot that the last GUI update took (update() or a notice from the
// loop), so that one paint sees one frame; updated() is emitted once per GUI
// update that took a new snapshot, however many datagrams went by. Queries
// are meant for while isConnected() is true; an identifier that the frame
// did not hold gives -1, false, 0, identity, (0, 0, 0) or an unchanged
// output argument. runInLoop() is the way to whatever lives in the loop
// thread: the playback controls go there as commands. The recorder is
// started and stopped here, fed by the loop thread and writes in a thread of
// its own (see hxRecorder).
#ifndef HXNORVA_H
#define HXNORVA_H

#include "norvalib.h"

#include "hxMatrix.h"
#include "hxNVFrame.h"
#include "hxNVSnapshot.h"
#include "hxNVFrameStatistics.h"
#include "hxNVPlaybackState.h"
#include "hxVector.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>

class QDomDocument;
class QDomElement;
class QThread;
class hxDatagramInbox;
class hxNVConnectionDialog;
class hxNVFrameSink;
class hxNVFrameStep;
class hxNVLoop;
class hxNVMessageDialog;
class hxNVPlayback;
class hxNVThread;
class hxRecorder;
struct hxRecordedDatagram;

class hxNorva : public QObject
{
    Q_OBJECT

public:
    static hxNorva* getInstance();
    ~hxNorva() override;

    // True while live or playing back.
    bool isConnected() const;
    bool isPlayingBack() const;
    // The UDP port the data arrive on while going online and while live:
    // the one the system chose when the data port is 0. 0 otherwise.
    quint16 getListeningPort() const;
    hxNVConnectionDialog* getConnectionDialog() const;
    // Counts since the facade last went online, as of the snapshot taken;
    // kept after going offline.
    const hxNVFrameStatistics& getFrameStatistics() const;
    // The frame the queries answer from.
    const hxNVFrame& getFrame() const;
    // What the frame step left for the picture with that frame.
    const QVariant& getStepState() const;
    // Where the playback stood with that frame.
    const hxNVPlaybackState& getPlaybackState() const;

    // Records every datagram received from now on into the file, online
    // only. False, with the reason in `error` naming the file, when offline,
    // playing back or when the file cannot be written.
    bool startRecording(const QString& path, QString* error);
    void stopRecording();
    // Its size, duration and file, for the status figures.
    const hxRecorder* recorder() const;

    // Plays a recording while offline (or in place of the one playing),
    // through the same loop, demos and tactile feedback as live data, with
    // tactile feedback as the preferences set it. False, with the reason in
    // `error` naming the file, for a file that cannot be read, is no
    // recording or holds no datagram; `note` tells of a last datagram left
    // out because the file ends inside it.
    bool startPlayback(const QString& path, QString* error, QString* note = nullptr);
    // The same for datagrams already read from the file at `path`, so that
    // a caller can read a large file without stalling its own thread.
    bool startPlayback(const QString& path, QVector<hxRecordedDatagram> datagrams, QString* error);
    // Playing back: the controls of the playback bar.
    void setPlaybackRunning(bool running);
    void seekPlayback(int index);
    void stepPlayback();
    void setPlaybackSpeed(double speed);
    void setPlaybackLooping(bool looping);

    // Live, every datagram read from the socket also goes to the inbox,
    // stamped with its arrival; null for none. When this returns the loop
    // has taken the change: after null, nothing more arrives.
    void setDatagramInbox(hxDatagramInbox* inbox);

    // The thread of the tracking loop, for objects that must live there,
    // and its kernel thread ID.
    QThread* loopThread() const;
    qint64 loopThreadNativeId() const;
    // Runs the command in the tracking loop's thread between two frames and
    // returns when it has run; in the loop thread it runs at once. What the
    // command changes is published with the next frame. Once the loop thread
    // has ended (the application is closing) the command does not run.
    void runInLoop(const std::function<void()>& command);
    // Runs a command that changes the frame step's state, then publishes
    // that state with the frame the step last took and takes it at once:
    // online, updated() has announced the pair when this returns, so the
    // change shows without waiting for a frame and never beside another one.
    void runStepCommand(const std::function<void()>& command);
    // The step each frame runs in the loop thread; null for none. The step
    // must stay alive until it is replaced.
    void setFrameStep(hxNVFrameStep* step);
    // What takes each decoded frame in the loop thread after the step; null
    // for none. The sink must stay alive until it is replaced.
    void setFrameSink(hxNVFrameSink* sink);

    // Reading the preferences ends any run-only settings.
    bool readXMLSettings(const QDomElement& element);
    void writeXMLSettings(QDomDocument& document, QDomElement& parent) const;

    // Connection settings for this run only: the connection dialog shows them
    // and going online uses them, while the preferences keep the stored
    // values until the user accepts the dialog with another value for that
    // setting. The controller address switches tactile feedback on.
    void setRunDataPort(int port);
    void setRunController(const QString& ip);
    // "host:port" switches the OSC stream on to that destination.
    void setRunOsc(const QString& address);

    int getNbBody() const;
    int getNbBodyCal() const;
    int getBodyIndexByID(unsigned long id) const;
    unsigned long getBodyIDByIndex(int index) const;
    bool isBodyVisible(unsigned long id) const;
    double getBodyQuality(unsigned long id) const;
    void getBodyPosition(unsigned long id, hxVector& position) const;
    const hxVector getBodyPosition(unsigned long id) const;
    void getBodyAngles(unsigned long id, hxVector& angles) const;
    const hxVector getBodyAngles(unsigned long id) const;
    void getBodyOrientation(unsigned long id, hxMatrix& orientation) const;
    const hxMatrix getBodyOrientation(unsigned long id) const;

    int getNbSkyrod() const;
    int getSkyrodIndexByID(unsigned long id) const;
    unsigned long getSkyrodIDByIndex(int index) const;
    bool isSkyrodVisible(unsigned long id) const;
    double getSkyrodQuality(unsigned long id) const;
    unsigned long getSkyrodBtMask(unsigned long id) const;
    void getSkyrodPosition(unsigned long id, hxVector& position) const;
    const hxVector getSkyrodPosition(unsigned long id) const;
    void getSkyrodAngles(unsigned long id, hxVector& angles) const;
    const hxVector getSkyrodAngles(unsigned long id) const;
    void getSkyrodOrientation(unsigned long id, hxMatrix& orientation) const;
    const hxMatrix getSkyrodOrientation(unsigned long id) const;

    int getNbMeaTool() const;
    int getMeaToolIndexByID(unsigned long id) const;
    unsigned long getMeaToolIDByIndex(int index) const;
    bool isMeaToolVisible(unsigned long id) const;
    double getMeaToolQuality(unsigned long id) const;
    unsigned long getMeaToolBtMask(unsigned long id) const;
    void getMeaToolPosition(unsigned long id, hxVector& position) const;
    const hxVector getMeaToolPosition(unsigned long id) const;
    void getMeaToolOrientation(unsigned long id, hxMatrix& orientation) const;
    const hxMatrix getMeaToolOrientation(unsigned long id) const;

    int getNbMarker() const;
    int getMarkerIndexByID(unsigned long id) const;
    unsigned long getMarkerIDByIndex(int index) const;
    bool isMarkerVisible(unsigned long id) const;
    double getMarkerQuality(unsigned long id) const;
    void getMarkerPosition(unsigned long id, hxVector& position) const;
    const hxVector getMarkerPosition(unsigned long id) const;

    int getNbHand() const;
    int getHandIndexByID(unsigned long id) const;
    unsigned long getHandIDByIndex(int index) const;
    bool isHandVisible(unsigned long id) const;
    double getHandQuality(unsigned long id) const;
    int getHandLR(unsigned long id) const;
    bool isHandRight(unsigned long id) const;
    bool isHandLeft(unsigned long id) const;
    int getNbFinger(unsigned long id) const;
    void getHandPosition(unsigned long id, hxVector& position) const;
    const hxVector getHandPosition(unsigned long id) const;
    void getHandOrientation(unsigned long id, hxMatrix& orientation) const;
    const hxMatrix getHandOrientation(unsigned long id) const;

    // Finger values are given in the hand frame; fingerID selects the finger
    // record in datagram order (0 is the thumb) and must be below 5.
    void getFingerTipPosition(unsigned long handID, unsigned int fingerID, hxVector& position) const;
    const hxVector getFingerTipPosition(unsigned long handID, unsigned int fingerID) const;
    void getFingerTipOrientation(unsigned long handID, unsigned int fingerID, hxMatrix& orientation) const;
    const hxMatrix getFingerTipOrientation(unsigned long handID, unsigned int fingerID) const;
    double getFingerTipRadius(unsigned long handID, unsigned int fingerID) const;
    double getOPhalanxLength(unsigned long handID, unsigned int fingerID) const;
    double getMPhalanxLength(unsigned long handID, unsigned int fingerID) const;
    double getIPhalanxLength(unsigned long handID, unsigned int fingerID) const;
    double getOMPhalanxAngle(unsigned long handID, unsigned int fingerID) const;
    double getMIPhalanxAngle(unsigned long handID, unsigned int fingerID) const;

signals:
    void connected();
    void disconnected();
    void updated();
    void tfb_enable(bool tfb);
    void IpForTFB(QString ip);
    // Where the OSC stream goes from now on, "host:port"; empty when it is
    // off. Emitted with tfb_enable.
    void oscDestination(QString address);
    void recordingChanged(bool recording);
    // Writing the recording failed and it has stopped; the message names the
    // file and the problem.
    void recordingFailed(const QString& message);

public slots:
    void showConnectionDialog();
    // Goes online with the settings as they stand, as if the user had
    // accepted the connection dialog unchanged: the same checks, progress
    // box and messages.
    void goOnline();
    void connect();
    void disconnect();
    // Online: has the loop read the newest datagram waiting now (also while
    // paused) and takes the newest snapshot; true when it brings a newly
    // decoded frame.
    bool update();
    // Takes the newest snapshot the loop published; true when it differs
    // from the one taken before (updated() has then been emitted).
    bool refresh();
    void pauseUpdate();
    void resumeUpdate();

protected slots:
    void setConnected();

private:
    // Why a recording cannot play now, in `error`; false when it can.
    bool playbackRefused(const QString& path, QString* error) const;
    hxNorva();
    // The tactile feedback and OSC stream settings as they stand, to their
    // senders.
    void announceOutputs();
    // Runs the command on the playback in the loop thread, when playing back.
    void inPlayback(const std::function<void(hxNVPlayback&)>& command);
    void dropChangedRunSettings();
    void stopWorker();
    // Takes the newest snapshot; false when it is the one taken before.
    bool takeSnapshot();
    static void endLoopThread();

    static hxNorva* m_instance;

    std::atomic<bool> m_connected;
    bool m_playingBack;
    hxRecorder* m_recorder;
    hxNVThread* m_thread;
    hxNVConnectionDialog* m_connectionDialog;
    hxNVMessageDialog* m_progressDialog;
    QThread* m_loopThread;
    qint64 m_loopThreadNativeId;
    hxNVLoop* m_loop;
    norvalib_handle* m_handle;
    // A copy of the snapshot the queries answer from: references handed out
    // stay valid, their contents change with the next GUI update.
    hxNVSnapshot m_view;

    // Run-only values (empty when none) and the stored values they shadow.
    QString m_runDataPort;
    QString m_storedDataPort;
    QString m_runControllerIp;
    QString m_storedTfb;
    QString m_storedControllerIp;
    QString m_runOsc;
    QString m_storedOsc;
    QString m_storedOscAddress;
};

#endif // HXNORVA_H
