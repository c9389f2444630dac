#ifndef CLXTARGETMENU_H
#define CLXTARGETMENU_H

#include "clxTargetKind.h"

#include <QMenu>

class QAction;
class QDomDocument;
class QDomElement;
class clxGLCanvas;

// The View menu's choice of the targets the 3D view draws beside the hands:
// one checkable entry per kind (bodies, Skyrods, measurement tools,
// markers), all checked at first, and the SHOW_TARGETS element of the
// preferences that keeps them. An element without an attribute for a kind
// shows that kind.
class clxTargetMenu : public QMenu
{
    Q_OBJECT

public:
    clxTargetMenu(clxGLCanvas* canvas, QWidget* parent = nullptr);

    QAction* kindAction(clxTargetKind kind) const;

    // Applies a SHOW_TARGETS element; false for any other element.
    bool readXMLSettings(const QDomElement& element);
    void writeXMLSettings(QDomDocument& document, QDomElement& parent) const;

private:
    QAction* actions[clxDrawnTargetKinds];
};

#endif // CLXTARGETMENU_H
