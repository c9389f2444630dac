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
class clxAboutBox;
class clxDemoDialog;
class clxDialogPlacement;
class clxFeedbackPlot;
class clxGLCanvas;
class clxOscStream;
class clxRecordingControls;
class clxStatusDiagnostics;
class clxTactileMonitor;
class clxTargetMenu;
class clxTrackingTable;
class hxNorva;
class hxXYZWidget;
class tactileFeedback;

// The program's one window: the scene canvas with the side panel beside it,
// the menus, and the wiring between the tracking facade, the canvas and the
// controls. It keeps the controls' enabling in step with the connection.
//
// Threads: the window and every member belong to the GUI thread. The tactile
// sender it creates is moved to the tracking loop's thread and reached only
// through hxNorva::runInLoop().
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
    // Writes the 3D view as a PNG and names the file in the status bar; a
    // failure is shown in a warning box.
    bool saveImage(const QString& fileName);
    // Recording and playing back as the File menu does (clxRecordingControls).
    void recordOnceOnline(const QString& fileName);
    bool playRecording(const QString& fileName, bool looping = false);

public slots:
    // Ends the program as a request from outside (a signal) wants it: every
    // box open over the window closes first, as with Cancel, then the window
    // with its preferences, then the event loop.
    void quit();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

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
    // Home and Shift+Home: the hands and the targets shown fitted into the
    // view, the starting view.
    void fitViewToHands();
    void recallHomeView();
    // The recall entries of the saved views are enabled for the views kept.
    void updateSavedViewActions();
    void startDemo(int demoID);
    // The installation check, live, in a dialog of its own.
    void checkInstallation();
    void saveImageAs();
    // A playback that pauses or ends freezes the frame as Pause does.
    void followPlayback(bool running);
    // The feedback history takes its room from the 3D view; only a window
    // too small to give it grows, and shrinks back when the history goes.
    void fitFeedbackDock(bool visible);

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
    // Every target seen since going online, in a dock shown from the View
    // menu.
    void createTrackingTableDock();
    void connectWidgets();
    void enableConnectionWidgets(bool enable);
    void writeXMLSettings();
    void readXMLSettings(const QDomElement& element);
    void loadXMLSettings();
    void readWindowSize(const QDomElement& element);
    void readShowCS(const QDomElement& element);
    void readGlove(const QDomElement& element);
    void readMirror(const QDomElement& element);
    void readTrackingTable(const QDomElement& element);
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
    clxDialogPlacement* demoDialogPlacement;

    QLabel* diagnosticsLabel;
    clxStatusDiagnostics* diagnostics;
    clxTactileMonitor* tactileMonitor;
    QDockWidget* feedbackDock;
    // The window's size before the feedback history showed, and how much
    // it grew for it: no part of the window's size as stored.
    QSize sizeWithoutFeedbackDock;
    QSize feedbackDockGrowth;
    clxFeedbackPlot* feedbackPlot;
    clxRecordingControls* recordingControls;
    QDockWidget* trackingTableDock;
    clxTrackingTable* trackingTable;
    clxTargetMenu* targetMenu;

    QMenu* fileMenu;
    QMenu* viewMenu;
    QMenu* demoMenu;
    QMenu* applicationMenu;

    QAction* fullscreenAct;
    QAction* saveImageAct;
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
    // The indicator's two pictures, loaded once: it changes with every frame.
    QPixmap visiblePixmap;
    QPixmap notVisiblePixmap;
    // The status bar's note of the port listened on, while it shows.
    QString listeningMessage;
};

#endif // CLXWINDOW_H
