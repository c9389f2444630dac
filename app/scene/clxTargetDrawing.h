#ifndef CLXTARGETDRAWING_H
#define CLXTARGETDRAWING_H

#include "clxTargetKind.h"
#include "hxCoordinateSystem.h"
#include "hxCylinder.h"
#include "hxSphere.h"
#include "hxVector.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QVector>

#include <map>

class hxNVFrame;

// Draws what the tracking reports besides the hands, each kind as a small
// shape at the pose of its record: a 6DOF body as a coordinate frame with
// its ID beside it, a Skyrod as a rod whose tip lights while one of its
// buttons is held, a measurement tool as a stylus with its tip at the
// reported position, a single marker as a small ball. Only records tracked
// in the frame are drawn, and only of the kinds shown.
//
// The shapes are display-listed drawables, so a target costs a matrix and a
// list call; an ID is a small picture made once while the ID stays in the
// frames.
//
// Threads: GUI thread, drawing with the canvas's GL context current.
class clxTargetDrawing
{
public:
    // Sizes in millimetres. A body's arrows end at 1.2 times its axes.
    static constexpr double bodyAxesLength = 60.0;
    // A Skyrod's handle runs from its tip (the reported position) back along
    // its local -z axis; a tool's stylus from its tip along +z.
    static constexpr double skyrodLength = 140.0;
    static constexpr double skyrodRadius = 5.0;
    static constexpr double skyrodTipRadius = 9.0;
    static constexpr double toolLength = 120.0;
    static constexpr double toolRadius = 3.0;
    static constexpr double toolTipRadius = 2.5;
    static constexpr double markerRadius = 6.0;

    clxTargetDrawing();

    // All kinds are shown at first.
    void setShown(clxTargetKind kind, bool shown);
    bool isShown(clxTargetKind kind) const;

    // Draws the shown targets of the frame in world coordinates, their IDs
    // in the font given, at the screen's pixel ratio. The body with the ID
    // `carrier`, when there is one, is already drawn as the object it carries:
    // only its ID is written.
    void draw(const hxNVFrame& frame, const QFont& font, double pixelRatio, long carrier = -1);

    // The points a view must see to show every shown target of the frame;
    // returns the radius of the thickest part drawn about them, 0 when there
    // is none.
    double appendOutline(const hxNVFrame& frame, QVector<hxVector>& points) const;

private:
    void drawBodies(const hxNVFrame& frame, long carrier);
    void drawSkyrods(const hxNVFrame& frame);
    void drawTools(const hxNVFrame& frame);
    void drawMarkers(const hxNVFrame& frame);
    // The IDs are drawn last, over everything, so that no shape hides one.
    void drawLabels(const hxNVFrame& frame, const QFont& font, double pixelRatio);
    void drawLabel(const float* position, const QString& text, const QFont& font, double pixelRatio,
                   std::map<QString, QImage>& used);

    bool shown[clxDrawnTargetKinds];
    hxCoordinateSystem bodyAxes;
    hxCylinder skyrodHandle;
    hxSphere skyrodTip;
    hxCylinder toolPoint;
    hxCylinder toolShaft;
    hxSphere toolTip;
    hxSphere marker;
    // The pictures of the IDs drawn in the last frame, by their text.
    std::map<QString, QImage> labels;
    double labelPixelRatio;
    QFont labelFont;
};

#endif // CLXTARGETDRAWING_H
