#ifndef CLXHAND_H
#define CLXHAND_H

#include "hxCoordinateSystem.h"
#include "hxCylinder.h"
#include "hxMatrix.h"
#include "hxProjection.h"
#include "hxRoundedBox.h"
#include "hxSphere.h"
#include "hxVector.h"

#include <QColor>
#include <QObject>
#include <QVector>

#include <cstddef>
#include <memory>
#include <vector>

class hxNVFrame;
class hxNorva;

// One tracked hand, selected by its hand ID. It keeps no measurement of its
// own: every query reads a frame, the one the tracking facade's queries answer
// from or one given with setFrame(), and derives the joints and frames that
// the views, the demos and the drawing need.
//
// Threads: a hand reads its frame in the thread that calls it; the tracking
// loop's demo step keeps a hand of its own on the loop's frame.
//
// Frames: the hand pose is given in room coordinates; finger tips (position,
// orientation) are given in the hand frame, whose x-y plane holds the palm
// (palm centre on +y, thickness along z). In a tip frame the outer phalanx
// runs from the tip along -x and the finger bends about y. Finger 0 is the
// thumb, 1 the finger next to it.
class clxHand : public QObject
{
    Q_OBJECT

public:
    clxHand(QObject* parent, hxNorva* norva);
    ~clxHand() override;

    // The colour a finger is drawn in (0 the thumb); also the colour of its
    // bar in the tactile monitor.
    static QColor getFingerColor(unsigned int fingerID);

    unsigned long getHandId() const;
    int getNbFinger() const;
    bool isRight() const;
    bool isLeft() const;
    bool isVisible() const;

    void getPosition(hxVector& position) const;
    void getOrientation(hxMatrix& orientation) const;
    // Hand frame as one matrix mapping hand coordinates to room coordinates.
    void getTransformation(hxMatrix& transformation) const;

    void getTipPosition(unsigned int fingerID, hxVector& position) const;
    void getTipOrientation(unsigned int fingerID, hxMatrix& orientation) const;
    double getTipRadius(unsigned int fingerID) const;

    // Joint between the inner phalanx and the palm, in the hand frame.
    void getFingerBaseJoint(unsigned int fingerID, hxVector& joint) const;
    // Grip frame between the thumb tip and the tip of the given finger, in
    // room coordinates: origin halfway between the tips, x from thumb tip to
    // finger tip, z the hand's y axis made perpendicular to x.
    void getPickingTransformation(unsigned int fingerID, hxMatrix& transformation) const;
    // Centre of the nominal palm, in room coordinates.
    hxVector getPalmCenter() const;
    // The points a view must see to show the whole hand, in room coordinates:
    // the palm centre, the palm's edge, every finger tip and joint; none
    // while the hand is not visible. Returns the radius of the thickest part
    // drawn about them.
    double appendOutline(QVector<hxVector>& points) const;
    // True while no finger tip other than the thumb's leaves the palm plane
    // by more than 30 mm.
    bool isGestureOpen() const;

    // Draws the hand into the current GL context, optionally with the hand
    // axes and the axes of every finger tip. Draws nothing, and leaves the GL
    // state alone, for a missing or offline facade or a hand not in the frame.
    void draw(bool showHandCS, bool showFingerCS);
    // The same, with the spheres and bars cut as finely as their size in the
    // given view of the room needs; draw() without a view draws them at
    // their finest, 32 slices (and 32 stacks for a sphere).
    void draw(bool showHandCS, bool showFingerCS, const hxProjection& view);
    // Steps of draw(); the model-view matrix must already be the hand frame.
    void drawPalm();
    void drawThumbSkin();
    void drawFinger(unsigned int fingerID, bool showFingerCS);
    // Bar from p1 (base radius) to p2 (top radius).
    void drawCylinder(hxVector p1, hxVector p2, double baseRadius, double topRadius);

public slots:
    void setID(unsigned long id);
    void setNorvaServer(hxNorva* norva);
    // Reads the given frame instead of the facade's; null goes back to the
    // facade. The frame must outlive its use.
    void setFrame(const hxNVFrame* source);

protected slots:
    // Hooks for the facade's connection signals; the hand reads the facade
    // on demand and has nothing to do on them.
    void connect();
    void disconnect();
    void update();

private:
    const hxNVFrame& data() const;
    // The joint that many phalanges back from the finger's tip (0 the tip,
    // 3 the base joint), in the hand frame.
    hxVector fingerJoint(unsigned int fingerID, int phalanges) const;
    void setColor(unsigned int fingerID) const;
    // draw(), with the parts fitted to the view or at the finest cut.
    void drawHand(bool showHandCS, bool showFingerCS, const hxProjection& view, bool fitToView);
    // The drawables of the next sphere and the next bar of this frame, set
    // to the given size and fitted to the view of their frame.
    hxSphere& nextJointSphere(double radius, const hxProjection& view);
    hxCylinder& nextSegmentCylinder(double baseRadius, double topRadius, double length, const hxProjection& view);
    void drawSphere(const hxVector& center, double radius);
    // One truncated cone along +z of the given frame.
    void drawSegment(const hxMatrix& frame, double baseRadius, double topRadius, double length);
    // A sphere at the current origin and the phalanx leaving it along +z,
    // widening by 1 mm; the view is that of the current frame.
    void drawPhalanx(const hxProjection& view, double radius, double length);

    hxCoordinateSystem handCS;
    hxCoordinateSystem fingerCS;
    hxRoundedBox palmBox;
    // One drawable per sphere and per bar of the hand, in drawing order, so
    // that each part keeps its display list from frame to frame; a list is
    // compiled anew only when its part changes size.
    std::vector<std::unique_ptr<hxSphere>> jointSpheres;
    std::vector<std::unique_ptr<hxCylinder>> segmentCylinders;
    std::size_t nbJointSphereDrawn;
    std::size_t nbSegmentCylinderDrawn;
    hxNorva* norvaServer;
    const hxNVFrame* frame;
    // The facade's own identifier: hand IDs use every bit of it.
    unsigned long handID;
    // The view of the hand frame during draw(), and whether the spheres and
    // bars follow it or take the finest cut (as the steps of draw() do when
    // called on their own).
    hxProjection handView;
    bool detailByView;
    hxVector thumbWebPoint;
    hxVector thumbBasePoint;
};

#endif // CLXHAND_H
