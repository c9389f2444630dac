#ifndef CLXFULLSCREENESCAPE_H
#define CLXFULLSCREENESCAPE_H

#include <QObject>

class QWidget;

// Gives Esc in a full-screen window to leaving full screen: the key does
// that and nothing else, so a user who only wants the window back does not
// also stop what the window's own Esc shortcut stops. Outside full screen,
// and while a menu or another window is active, Esc goes where it always
// went. The key is watched application-wide, because it may be typed into
// the window's 3D view, a native surface of its own.
class clxFullScreenEscape : public QObject
{
    Q_OBJECT

public:
    // A child of the window.
    explicit clxFullScreenEscape(QWidget* window);

signals:
    void leaveFullScreenRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isEscapeInFullScreen(QEvent* event) const;

    QWidget* window;
};

#endif // CLXFULLSCREENESCAPE_H
