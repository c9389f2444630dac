#ifndef CLXWINDOW_H
#define CLXWINDOW_H

#include <QMainWindow>
#include <QPixmap>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class clxDemoDialog;
class clxGLCanvas;
class clxStatusDiagnostics;
class clxTactileMonitor;
class hxNorva;
class hxXYZWidget;
class tactileFeedback;

// The program's one window: the scene canvas with the side panel beside it,
// the menus, and the wiring between the tracking facade, the canvas and the
// controls. It keeps the controls' enabling in step with the connection.
class clxWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit clxWindow(QWidget* parent = nullptr);
    ~clxWindow() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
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
    void startDemo(int demoID);

private:
    void createGLCanvas();
    void createDialogs();
    void createActions();
    void createMenus();
    void createWidgets();
    void createHandFrame();
    void createAppFrame();
    // The live figures of the status bar and the tactile monitor.
    void createDiagnostics();
    void connectWidgets();
    void enableConnectionWidgets(bool enable);
    void showHandVisible(bool visible);
    // Milliseconds to wait before a view preset, from the delay spin box.
    int viewPresetDelay() const;

    hxNorva* norva;
    tactileFeedback* tactileSender;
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

    clxDemoDialog* demoDialog;

    QLabel* diagnosticsLabel;
    clxStatusDiagnostics* diagnostics;
    QGroupBox* tactileGroup;
    clxTactileMonitor* tactileMonitor;

    QMenu* fileMenu;
    QMenu* demoMenu;
    QMenu* applicationMenu;

    QAction* fullscreenAct;
    QAction* quitAct;
    QAction* stopDemoAct;
    QAction* mirrorAct;
    QAction* virtualObjectAct;
    QAction* realObjectAct;
    QAction* goOnlineAct;
    QAction* goOfflineAct;
    QAction* aboutAct;

    bool tfbEnabled;
    // The indicator's two pictures, loaded once: it changes with every frame.
    QPixmap visiblePixmap;
    QPixmap notVisiblePixmap;
};

#endif // CLXWINDOW_H
