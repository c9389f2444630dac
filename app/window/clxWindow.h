#ifndef CLXWINDOW_H
#define CLXWINDOW_H

#include "tactileFeedback.h"

#include <QMainWindow>
#include <QPixmap>
#include <QVector>

class QAction;
class QCheckBox;
class QComboBox;
class QDockWidget;
class QDomElement;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class clxAboutBox;
class clxDemoDialog;
class clxFeedbackPlot;
class clxGLCanvas;
class clxOscStream;
class clxPlaybackBar;
class clxRecordingStatus;
class clxStatusDiagnostics;
class clxTactileMonitor;
class hxNorva;
class hxXYZWidget;
class tactileFeedback;
struct hxRecordedDatagram;

// The program's one window: the scene canvas with the side panel beside it,
// the menus, and the wiring between the tracking facade, the canvas and the
// controls. It keeps the controls' enabling in step with the connection.
//
// Threads: the window and every member belong to the GUI thread. The tactile
// sender it creates is moved to the tracking loop's thread and reached only
// through hxNorva::runInLoop(). While readRecording() runs, a reader thread
// of its own fills the datagrams and error it was given and reports its
// progress through atomics; the GUI thread touches them again only after
// that thread has ended.
class clxWindow : public QMainWindow
{
    Q_OBJECT

public:
    // `controllerPort` is the port the tactile feedback commands go to; only
    // tests point it elsewhere.
    explicit clxWindow(QWidget* parent = nullptr,
                       quint16 controllerPort = tactileFeedback::defaultControllerPort);
    ~clxWindow() override;

    // Starts demo 1, 2 or 3 as its Demo menu item does, now when online,
    // else as soon as the program is.
    void startDemoOnceOnline(int demoID);
    // Writes the 3D view as a PNG; a failure is shown in a warning box.
    bool saveImage(const QString& fileName);
    // Records the datagrams received into the file as File > Record... does,
    // now when online, else as soon as the program is.
    void recordOnceOnline(const QString& fileName);
    // Plays the recording as File > Open recording... does; a file that
    // cannot be played is shown in a warning box.
    bool playRecording(const QString& fileName, bool looping = false);

public slots:
    // Ends the program as a request from outside (a signal) wants it: every
    // box open over the window closes first, as with Cancel, then the window
    // with its preferences, then the event loop.
    void quit();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void showTactileFailure(const QString& title, const QString& text, bool critical);
    void center();
    void toggleFullScreen();
    void set_tfb_enable(bool tfb);
    void norvaConnected();
    void norvaDisconnected();
    void norvaUpdated();
    void setPause();
    void setResume();
    void setViewTop();
    void setViewThumb();
    // Home and Shift+Home: the hands fitted into the view, the starting view.
    void fitViewToHands();
    void recallHomeView();
    // The recall entries of the saved views are enabled for the views kept.
    void updateSavedViewActions();
    void startDemo(int demoID);
    void saveImageAs();
    void recordAs();
    void openRecording();
    void showRecordingFailure(const QString& message);
    void updateRecordingActions();
    void showPlaybackState();

private:
    void createGLCanvas();
    void createDialogs();
    void createActions();
    void createMenus();
    // The View menu's view entries, with their keys: fitting the view, the
    // starting view and the saved views.
    void createViewMenuEntries();
    // After a jump the side panel's relative view editors start from zero.
    void resetViewEditors();
    void createWidgets();
    void createHandFrame();
    void createAppFrame();
    // The live figures of the status bar.
    void createDiagnostics();
    // The feedback history in a dock of its own, shown from the View menu.
    void createFeedbackDock();
    // The playback bar under the 3D view, shown while a recording plays.
    void createPlaybackBar();
    bool startRecording(const QString& fileName);
    // Reads the recording off the GUI thread behind a progress box. False
    // with the reason in `error`, or with `error` empty when cancelled.
    bool readRecording(const QString& fileName, QVector<hxRecordedDatagram>* datagrams, QString* error,
                       QString* note);
    // Where the record and open dialogs start, and the files they show.
    QString recordingFolder() const;
    static QString recordingFilter();
    void connectWidgets();
    void enableConnectionWidgets(bool enable);
    void writeXMLSettings();
    void readXMLSettings(const QDomElement& element);
    void loadXMLSettings();
    void readWindowSize(const QDomElement& element);
    void readShowCS(const QDomElement& element);
    void readGlove(const QDomElement& element);
    void readMirror(const QDomElement& element);
    void showHandVisible(bool visible);
    // The side panel's entry i stands for hand ID i.
    unsigned long selectedHandID() const;
    // Milliseconds to wait before a view preset, from the delay spin box.
    int viewPresetDelay() const;

    // The per-user data location: the preferences live below it.
    QString settingsDirectory;
    const quint16 controllerPort;
    hxNorva* norva;
    tactileFeedback* tactile;
    clxOscStream* oscStream;
    QWidget* mainWidget;
    QWidget* sidePanel;
    clxGLCanvas* canvas;

    QFrame* controlFrame;
    hxXYZWidget* viewPositionWidget;
    hxXYZWidget* viewOrientationWidget;
    QGroupBox* serverGroup;
    QPushButton* goOnlineButton;
    QPushButton* goOfflineButton;
    QPushButton* pauseButton;
    QPushButton* resumeButton;
    QGroupBox* handGroup;
    QLabel* handIDLabel;
    QComboBox* handIDComboBox;
    QLabel* visibleLabel;
    QLabel* visibilityIndicator;
    QLabel* delayLabel;
    QDoubleSpinBox* delaySpinBox;
    QLabel* tfbStrengthLabel;
    QDoubleSpinBox* tfbStrengthSpinBox;
    QPushButton* centerTopButton;
    QPushButton* centerThumbButton;
    QGroupBox* csGroup;
    QCheckBox* showWorldCSCheckBox;
    QCheckBox* showDemoCSCheckBox;
    QCheckBox* showHandCSCheckBox;
    QCheckBox* showFingersCSCheckBox;

    QFrame* appFrame;
    QPushButton* demosButton;
    QPushButton* aboutButton;
    QPushButton* quitButton;

    clxAboutBox* aboutBox;
    clxDemoDialog* demoDialog;

    QLabel* diagnosticsLabel;
    clxStatusDiagnostics* diagnostics;
    clxTactileMonitor* tactileMonitor;
    QDockWidget* feedbackDock;
    clxFeedbackPlot* feedbackPlot;
    QToolBar* playbackToolBar;
    clxPlaybackBar* playbackBar;
    clxRecordingStatus* recordingStatus;
    // Whether the playback shown last was running: its pauses and ends
    // pause the actuators as the Pause button does.
    bool playbackRunning;

    QMenu* fileMenu;
    QMenu* viewMenu;
    QMenu* demoMenu;
    QMenu* applicationMenu;

    QAction* fullscreenAct;
    QAction* saveImageAct;
    QAction* recordAct;
    QAction* stopRecordingAct;
    QAction* openRecordingAct;
    QAction* quitAct;
    QAction* stopDemoAct;
    QAction* mirrorAct;
    QAction* virtualObjectAct;
    QAction* realObjectAct;
    QAction* goOnlineAct;
    QAction* goOfflineAct;
    QAction* aboutAct;
    QVector<QAction*> recallViewActions;

    bool tfbEnabled;
    QMetaObject::Connection pendingDemo;
    QMetaObject::Connection pendingRecording;
    // The indicator's two pictures, loaded once: it changes with every frame.
    QPixmap visiblePixmap;
    QPixmap notVisiblePixmap;
};

#endif // CLXWINDOW_H
