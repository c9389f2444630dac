// The window's recording and playback: the File menu's entries that record
// the datagrams received and open a recording to play, the playback bar
// shown while one plays, and the status bar's figure of a recording under
// way. It keeps the entries enabled as the connection allows and tells the
// window when a playback pauses or runs again, so that the rest of the
// window can freeze the frame as its Pause does.
//
// Threads: the controls and every member belong to the GUI thread. While
// readRecording() runs, a reader thread of its own fills the datagrams and
// error it was given and reports its progress through atomics; the GUI
// thread touches them again only after that thread has ended.
#ifndef CLXRECORDINGCONTROLS_H
#define CLXRECORDINGCONTROLS_H

#include <QMetaObject>
#include <QObject>
#include <QVector>

class QAction;
class QMainWindow;
class QMenu;
class QWidget;
class clxPlaybackBar;
class clxRecordingStatus;
class hxNorva;
struct hxRecordedDatagram;

class clxRecordingControls : public QObject
{
    Q_OBJECT

public:
    // The recording figure goes into the window's status bar; the window
    // places the playback bar.
    clxRecordingControls(hxNorva* norva, QMainWindow* window);

    // Hidden but while a recording plays.
    QWidget* playbackBar() const;
    // Space plays and pauses a playback. The window gives it to the widget
    // it belongs to, so that Space still types, ticks and presses where a
    // control has the focus.
    QAction* playPauseAction() const;
    // File > Open recording..., whose shortcut the empty view's hint names.
    QAction* openRecordingAction() const;

    // The recording entries, in the order the File menu lists them.
    void addActionsTo(QMenu* menu) const;

    // Records the datagrams received into the file as File > Record... does,
    // now when online, else as soon as the program is.
    void recordOnceOnline(const QString& fileName);
    // Plays the recording as File > Open recording... does; a file that
    // cannot be played is shown in a warning box.
    bool playRecording(const QString& fileName, bool looping = false);

public slots:
    // The connection came up or went: a playback shows its bar, and the
    // entries follow what the connection allows.
    void showConnected();
    void showDisconnected();
    // A new frame: a playback's bar shows where it stands.
    void showPlaybackState();

signals:
    // A playback paused or ended (false), or runs again (true).
    void playbackRunningChanged(bool running);

private slots:
    void recordAs();
    void openRecording();
    void showRecordingFailure(const QString& message);
    // An ended recording names its file in the status bar.
    void showRecordingEnd(bool recording);
    void updateActions();

private:
    void createActions();
    void createPlaybackBar();
    bool startRecording(const QString& fileName);
    // Reads the recording off the GUI thread behind a progress box. False
    // with the reason in `error`, or with `error` empty when cancelled.
    bool readRecording(const QString& fileName, QVector<hxRecordedDatagram>* datagrams, QString* error,
                       QString* note);
    // Where the record and open dialogs start, and the files they show.
    static QString recordingFolder();
    static QString recordingFilter();

    hxNorva* norva;
    QMainWindow* window;
    QAction* recordAct;
    QAction* stopRecordingAct;
    QAction* openRecordingAct;
    QAction* playPauseAct;
    clxPlaybackBar* bar;
    clxRecordingStatus* recordingStatus;
    // Whether the playback shown last was running: its pauses and ends
    // pause the window as its Pause button does.
    bool playbackRunning;
    QMetaObject::Connection pendingRecording;
};

#endif // CLXRECORDINGCONTROLS_H
