#include "clxHand.h"

#include "hxNorva.h"
#include "hxTessellation.h"

#include <GL/gl.h>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

// Nominal palm; its length places the palm centre.
constexpr double palmWidth = 86.95;
constexpr double palmHeight = 26.1;
constexpr double palmLength = 76.95;

// Spacing of the knuckles along the hand's y axis where a finger is missing,
// and of the palm edge points below the thumb's base joint.
constexpr double knuckleStep = 50.0 / 3.0;

// Each phalanx is 1 mm wider than the one nearer the tip; the knuckles carry
// the inner phalanx's width on to the palm.
constexpr double phalanxWidening = 1.0;
constexpr double knuckleWidening = 3.0 * phalanxWidening;

// The palm surfaces lie this far inside the bars so that no seam shows.
constexpr double palmSurfaceInset = 0.5;

// A finger tip further than this from the palm plane closes the hand.
constexpr double openHandLimit = 30.0;

const hxVector handY(0.0, 1.0, 0.0);
const hxVector handZ(0.0, 0.0, 1.0);

hxVector normalized(hxVector v)
{
    v.normalize();
    return v;
}

// Frame whose columns are the given axes and whose origin is the given point.
hxMatrix frameMatrix(const hxVector& x, const hxVector& y, const hxVector& z, const hxVector& origin)
{
    hxMatrix m;
    m.setColumn(0, x, 0.0);
    m.setColumn(1, y, 0.0);
    m.setColumn(2, z, 0.0);
    m.setColumn(3, origin, 1.0);
    return m;
}

double length(const hxVector& v)
{
    return std::sqrt(hxVector::dotProduct(v, v));
}

} // namespace

clxHand::clxHand(QObject* parent, hxNorva* norva)
    : QObject(parent)
    , handCS(1.0, 1.0, false, 10.0)
    , fingerCS(1.0, 1.0, false, 10.0)
    , palmBox(1.0, 1.0, 1.0, 32, 32)
    , nbJointSphereDrawn(0)
    , nbSegmentCylinderDrawn(0)
    , norvaServer(norva)
    , frame(nullptr)
    , handID(0)
    , detailByView(false)
{
    handCS.setAxesLength(30.0);
    fingerCS.setAxesLength(15.0);
    palmBox.setSize(palmWidth, palmHeight, palmLength);
}

clxHand::~clxHand() = default;

void clxHand::setID(unsigned long id)
{
    handID = id;
}

void clxHand::setNorvaServer(hxNorva* norva)
{
    norvaServer = norva;
}

void clxHand::setFrame(const hxNVFrame* source)
{
    frame = source;
}

const hxNVFrame& clxHand::data() const
{
    return frame ? *frame : norvaServer->getFrame();
}

void clxHand::connect()
{
}

void clxHand::disconnect()
{
}

void clxHand::update()
{
}

unsigned long clxHand::getHandId() const
{
    return handID;
}

int clxHand::getNbFinger() const
{
    return data().getNbFinger(handID);
}

bool clxHand::isRight() const
{
    return data().isHandRight(handID);
}

bool clxHand::isLeft() const
{
    return data().isHandLeft(handID);
}

bool clxHand::isVisible() const
{
    return data().isHandVisible(handID);
}

void clxHand::getPosition(hxVector& position) const
{
    data().getHandPosition(handID, position);
}

void clxHand::getOrientation(hxMatrix& orientation) const
{
    data().getHandOrientation(handID, orientation);
}

void clxHand::getTransformation(hxMatrix& transformation) const
{
    hxVector position;
    getPosition(position);
    getOrientation(transformation);
    transformation.setColumn(3, position, 1.0);
}

void clxHand::getTipPosition(unsigned int fingerID, hxVector& position) const
{
    data().getFingerTipPosition(handID, fingerID, position);
}

void clxHand::getTipOrientation(unsigned int fingerID, hxMatrix& orientation) const
{
    data().getFingerTipOrientation(handID, fingerID, orientation);
}

double clxHand::getTipRadius(unsigned int fingerID) const
{
    return data().getFingerTipRadius(handID, fingerID);
}

void clxHand::getFingerBaseJoint(unsigned int fingerID, hxVector& joint) const
{
    joint = fingerJoint(fingerID, 3);
}

hxVector clxHand::fingerJoint(unsigned int fingerID, int phalanges) const
{
    const unsigned long id = handID;
    const double lengths[3] = {data().getOPhalanxLength(id, fingerID), data().getMPhalanxLength(id, fingerID),
                               data().getIPhalanxLength(id, fingerID)};
    const double a1 = data().getOMPhalanxAngle(id, fingerID) * hxDegToRad;
    const double a2 = data().getMIPhalanxAngle(id, fingerID) * hxDegToRad;
    const double bends[3] = {0.0, a1, a1 + a2};

    // Walk back from the tip in the tip frame: the outer phalanx along -x,
    // then each further phalanx bent about y by its joint angle. drawFinger()
    // follows the same chain.
    hxVector offset;
    for (int i = 0; i < phalanges; ++i)
        offset += hxVector(-lengths[i] * std::cos(bends[i]), 0.0, lengths[i] * std::sin(bends[i]));

    hxVector tip;
    hxMatrix tipOrientation;
    getTipPosition(fingerID, tip);
    getTipOrientation(fingerID, tipOrientation);
    return tip + tipOrientation * offset;
}

void clxHand::getPickingTransformation(unsigned int fingerID, hxMatrix& transformation) const
{
    hxMatrix hand;
    getTransformation(hand);

    hxVector thumbTip;
    hxVector fingerTip;
    getTipPosition(0, thumbTip);
    getTipPosition(fingerID, fingerTip);

    const hxVector d = fingerTip - thumbTip;
    const hxVector up = (d ^ handY) ^ d;
    const hxVector side = up ^ d;

    transformation = hand * frameMatrix(normalized(d), normalized(side), normalized(up), (thumbTip + fingerTip) / 2.0);
}

hxVector clxHand::getPalmCenter() const
{
    hxVector position;
    hxMatrix orientation;
    getPosition(position);
    getOrientation(orientation);
    return position + orientation * hxVector(0.0, palmBox.getLength() / 2.0, 0.0);
}

double clxHand::appendOutline(QVector<hxVector>& points) const
{
    if (!isVisible())
        return 0.0;
    hxMatrix hand;
    getTransformation(hand);
    points << getPalmCenter();
    double thickest = 0.0;
    const int nbFinger = getNbFinger();
    for (int f = 0; f < nbFinger; ++f) {
        const unsigned int fingerID = static_cast<unsigned int>(f);
        for (int phalanges = 0; phalanges <= 3; ++phalanges)
            points << hand * fingerJoint(fingerID, phalanges);
        thickest = std::max(thickest, getTipRadius(fingerID));
    }
    // The palm's edge row runs from below the thumb's base joint.
    if (nbFinger > 0)
        points << hand * (fingerJoint(0, 3) + hxVector(0.0, 3.0 * knuckleStep, 0.0));
    return thickest + knuckleWidening;
}

bool clxHand::isGestureOpen() const
{
    const int nbFinger = getNbFinger();
    for (int f = 1; f < nbFinger; ++f) {
        hxVector tip;
        getTipPosition(static_cast<unsigned int>(f), tip);
        if (std::fabs(tip.z) > openHandLimit)
            return false;
    }
    return true;
}

QColor clxHand::getFingerColor(unsigned int fingerID)
{
    assert(fingerID < 5);
    static const QColor fingerColors[5] = {QColor(128, 128, 255), QColor(255, 76, 76), QColor(0, 204, 51),
                                           QColor(204, 204, 51), QColor(204, 204, 204)};
    return fingerColors[fingerID];
}

void clxHand::setColor(unsigned int fingerID) const
{
    const QColor c = getFingerColor(fingerID);
    glColor3ub(static_cast<GLubyte>(c.red()), static_cast<GLubyte>(c.green()), static_cast<GLubyte>(c.blue()));
}

void clxHand::draw(bool showHandCS, bool showFingerCS)
{
    drawHand(showHandCS, showFingerCS, hxProjection(), false);
}

void clxHand::draw(bool showHandCS, bool showFingerCS, const hxProjection& view)
{
    drawHand(showHandCS, showFingerCS, view, true);
}

void clxHand::drawHand(bool showHandCS, bool showFingerCS, const hxProjection& view, bool fitToView)
{
    if ((!frame && (!norvaServer || !norvaServer->isConnected())) || !isVisible())
        return;

    nbJointSphereDrawn = 0;
    nbSegmentCylinderDrawn = 0;
    glLineWidth(1.0f);
    // The hand is made of closed solids: spheres close the bars' ends, and
    // the palm and the thumb skin are sheets with a face on either side.
    // Faces turned away from the eye lie behind others; culling them halves
    // what the rasterizer is given.
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_CULL_FACE);
    glPushMatrix();

    hxMatrix hand;
    getTransformation(hand);
    glMultMatrixd(hand);
    handView = view.transformed(hand);
    detailByView = fitToView;

    if (showHandCS)
        handCS.draw();

    // The palm leaves behind the two points on which the thumb skin hangs.
    setColor(0);
    drawPalm();
    setColor(0);
    drawThumbSkin();

    const int nbFinger = getNbFinger();
    for (int f = 0; f < nbFinger; ++f) {
        const unsigned int fingerID = static_cast<unsigned int>(f);
        setColor(fingerID);
        drawFinger(fingerID, showFingerCS);
    }

    glPopMatrix();
    glPopAttrib();
    handView = hxProjection();
    detailByView = false;
}

hxSphere& clxHand::nextJointSphere(double radius, const hxProjection& view)
{
    if (nbJointSphereDrawn == jointSpheres.size())
        jointSpheres.push_back(std::make_unique<hxSphere>(radius, 32, 32));
    hxSphere& sphere = *jointSpheres[nbJointSphereDrawn++];
    sphere.setRadius(radius);
    if (detailByView) {
        sphere.fitToView(view);
    } else {
        sphere.setSlices(hxTessellation::maximumSlices);
        sphere.setStacks(hxTessellation::maximumSlices);
    }
    return sphere;
}

hxCylinder& clxHand::nextSegmentCylinder(double baseRadius, double topRadius, double length,
                                         const hxProjection& view)
{
    if (nbSegmentCylinderDrawn == segmentCylinders.size())
        segmentCylinders.push_back(std::make_unique<hxCylinder>(baseRadius, topRadius, length, 32, 1));
    hxCylinder& cylinder = *segmentCylinders[nbSegmentCylinderDrawn++];
    cylinder.setBaseRadius(baseRadius);
    cylinder.setTopRadius(topRadius);
    cylinder.setLength(length);
    if (detailByView)
        cylinder.fitToView(view);
    else
        cylinder.setSlices(hxTessellation::maximumSlices);
    return cylinder;
}

void clxHand::drawSphere(const hxVector& center, double radius)
{
    glPushMatrix();
    glTranslated(center.x, center.y, center.z);
    nextJointSphere(radius, handView.translated(center)).draw();
    glPopMatrix();
}

void clxHand::drawSegment(const hxMatrix& frame, double baseRadius, double topRadius, double length)
{
    hxCylinder& cylinder = nextSegmentCylinder(baseRadius, topRadius, length, handView.transformed(frame));
    glPushMatrix();
    glMultMatrixd(frame);
    cylinder.draw();
    glPopMatrix();
}

void clxHand::drawCylinder(hxVector p1, hxVector p2, double baseRadius, double topRadius)
{
    const hxVector d = p2 - p1;
    const hxVector x = d ^ handZ;
    const hxVector y = d ^ x;
    drawSegment(frameMatrix(normalized(x), normalized(y), normalized(d), p1), baseRadius, topRadius, length(d));
}

void clxHand::drawPhalanx(const hxProjection& view, double radius, double length)
{
    nextJointSphere(radius, view).draw();
    nextSegmentCylinder(radius, radius + phalanxWidening, length, view).draw();
}

void clxHand::drawFinger(unsigned int fingerID, bool showFingerCS)
{
    const unsigned long id = handID;
    const double radius = getTipRadius(fingerID);
    const double outer = data().getOPhalanxLength(id, fingerID);
    const double middle = data().getMPhalanxLength(id, fingerID);
    const double inner = data().getIPhalanxLength(id, fingerID);

    hxVector tip;
    hxMatrix tipOrientation;
    getTipPosition(fingerID, tip);
    getTipOrientation(fingerID, tipOrientation);

    const double outerMiddle = data().getOMPhalanxAngle(id, fingerID);
    const double middleInner = data().getMIPhalanxAngle(id, fingerID);

    glPushMatrix();
    glTranslated(tip.x, tip.y, tip.z);
    glMultMatrixd(tipOrientation);
    if (showFingerCS)
        fingerCS.draw();

    // From here +z runs down the finger towards the hand; the tip sphere is
    // the thimble, and the base joint is left to the palm's knuckles. The
    // phalanx frames are followed here too, for the view of each.
    glRotatef(-90.0f, 0.0f, 1.0f, 0.0f);
    hxProjection view = handView.translated(tip).transformed(tipOrientation * hxMatrix().rotationY(-90.0));
    drawPhalanx(view, radius, outer);
    glTranslated(0.0, 0.0, outer);
    glRotated(outerMiddle, 0.0, 1.0, 0.0);
    view = view.transformed(hxMatrix().translation(0.0, 0.0, outer) * hxMatrix().rotationY(outerMiddle));
    drawPhalanx(view, radius + phalanxWidening, middle);
    glTranslated(0.0, 0.0, middle);
    glRotated(middleInner, 0.0, 1.0, 0.0);
    view = view.transformed(hxMatrix().translation(0.0, 0.0, middle) * hxMatrix().rotationY(middleInner));
    drawPhalanx(view, radius + 2.0 * phalanxWidening, inner);
    glPopMatrix();
}

void clxHand::drawPalm()
{
    const int nbFinger = getNbFinger();
    hxVector thumbBase;
    getFingerBaseJoint(0, thumbBase);

    // Knuckle row K (base joints of fingers 1 to 4) and palm edge row P
    // (below the thumb's base joint), with their radii. A missing finger's
    // knuckle continues the row along +y so the palm keeps its width.
    hxVector knuckle[4];
    hxVector edge[4];
    double knuckleRadius[4];
    double edgeRadius[4];
    for (int h = 0; h < 4; ++h) {
        const unsigned int f = static_cast<unsigned int>(h + 1);
        const bool present = h + 1 < nbFinger;
        if (present)
            getFingerBaseJoint(f, knuckle[h]);
        else
            knuckle[h] = (h == 0 ? hxVector() : knuckle[h - 1]) + hxVector(0.0, knuckleStep, 0.0);
        knuckleRadius[h] = getTipRadius(present ? f : 1) + knuckleWidening;
        edge[h] = thumbBase + hxVector(0.0, h * knuckleStep, 0.0);
        edgeRadius[h] = h == 0 ? getTipRadius(0) + knuckleWidening : knuckleRadius[h];
    }

    for (int i = 0; i < 4; ++i) {
        drawSphere(knuckle[i], knuckleRadius[i]);
        drawSphere(edge[i], edgeRadius[i]);
        drawCylinder(knuckle[i], edge[i], knuckleRadius[i], edgeRadius[i]);
    }

    for (int i = 0; i < 3; ++i) {
        drawCylinder(knuckle[i], knuckle[i + 1], knuckleRadius[i], knuckleRadius[i + 1]);
        drawCylinder(edge[i], edge[i + 1], edgeRadius[i], edgeRadius[i + 1]);

        // The quad between the two rows, once on the back and once on the
        // front of the palm, just inside the bars.
        const hxVector corner[4] = {knuckle[i], knuckle[i + 1], edge[i + 1], edge[i]};
        const double cornerRadius[4] = {knuckleRadius[i], knuckleRadius[i + 1], edgeRadius[i + 1], edgeRadius[i]};
        hxVector upper[4];
        hxVector lower[4];
        for (int c = 0; c < 4; ++c) {
            const hxVector offset(0.0, 0.0, cornerRadius[c] - palmSurfaceInset);
            upper[c] = corner[c] + offset;
            lower[c] = corner[c] - offset;
        }
        const hxVector normal = normalized((upper[0] - upper[1]) ^ (upper[0] - upper[3]));
        const hxVector backNormal = normalized(-normal);

        // Each sheet is counter-clockwise seen from the side its normal
        // points to.
        glBegin(GL_QUADS);
        glNormal3dv(normal);
        for (const hxVector& v : upper)
            glVertex3dv(v);
        glNormal3dv(backNormal);
        for (int c = 3; c >= 0; --c)
            glVertex3dv(lower[c]);
        glEnd();
    }

    thumbWebPoint = knuckle[0] + (edge[0] - knuckle[0]) / 3.0;
    thumbBasePoint = edge[0];
}

void clxHand::drawThumbSkin()
{
    const unsigned long id = handID;
    const double radius = getTipRadius(0) + knuckleWidening;
    const double halfRadius = radius / 2.0;

    hxVector tip;
    hxMatrix outerFrame;
    getTipPosition(0, tip);
    getTipOrientation(0, outerFrame);
    const hxMatrix middleFrame = outerFrame * hxMatrix().rotationY(data().getOMPhalanxAngle(id, 0));
    const hxMatrix innerFrame = middleFrame * hxMatrix().rotationY(data().getMIPhalanxAngle(id, 0));

    // The skin's far corner sits on the thumb's inner phalanx, half a
    // knuckle radius beyond the middle-inner joint.
    const hxVector q = tip + outerFrame * hxVector(-data().getOPhalanxLength(id, 0), 0.0, 0.0)
        + middleFrame * hxVector(-data().getMPhalanxLength(id, 0), 0.0, 0.0)
        + innerFrame * hxVector(-halfRadius, 0.0, 0.0);
    const hxVector& w = thumbWebPoint;
    const hxVector& v = thumbBasePoint;

    const hxVector normal = normalized((q - w) ^ (q - v));
    const hxVector g = normal * radius;
    const hxVector h = normal * halfRadius;
    const hxVector backNormal = -normal;

    glBegin(GL_TRIANGLES);
    glNormal3dv(normal);
    glVertex3dv(w + h);
    glVertex3dv(v + g);
    glVertex3dv(q + h);
    glEnd();
    glBegin(GL_TRIANGLES);
    glNormal3dv(backNormal);
    glVertex3dv(v - g);
    glVertex3dv(w - h);
    glVertex3dv(q - h);
    glEnd();

    // The web's free edge, from the thumb to the palm; its frame is built
    // on the skin's normal, which never lies along the bar.
    const hxVector d = w - q;
    const hxVector x = d ^ normal;
    drawSegment(frameMatrix(normalized(x), normalized(d ^ x), normalized(d), q), halfRadius, halfRadius, length(d));
}
