// The scene canvas's mirror demo: a square mirror of 2 m that the user lays
// parallel to the palm of the selected hand. The hands are drawn only as their
// reflection, masked by the stencil to the mirror's front and clipped to the
// space behind it. Where the mirror cuts a hand, the cut shows as a flat face
// in the part's colour.

#include "clxGLCanvas.h"
#include "clxHand.h"

#include <QVector>

#include <GL/gl.h>

#include <limits>

namespace {

const double mirrorCorners[4][3] = {
    {1000.0, 1000.0, 0.0}, {-1000.0, 1000.0, 0.0}, {-1000.0, -1000.0, 0.0}, {1000.0, -1000.0, 0.0}};

// Counter-clockwise seen from the mirror frame's +z side.
void drawCorners(GLenum mode)
{
    glBegin(mode);
    for (const auto& corner : mirrorCorners)
        glVertex3dv(corner);
    glEnd();
}

// Whether the plane z = 0 of the frame whose inverse is given passes
// through the hand: its parts lie within the thickest radius of the hull of
// its outline.
bool cutsHand(const hxMatrix& planeInverse, const clxHand& hand)
{
    QVector<hxVector> outline;
    const double radius = hand.appendOutline(outline);
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -lowest;
    for (const hxVector& point : outline) {
        const double height = (planeInverse * point).z;
        lowest = qMin(lowest, height);
        highest = qMax(highest, height);
    }
    return lowest - radius <= 0.0 && highest + radius >= 0.0;
}

} // namespace

void clxGLCanvas::setDemo1MirrorPlane()
{
    // Without the hand there is no plane to take: the mirror in use stays.
    if (!selectedHand->isVisible())
        return;

    hxVector position;
    selectedHand->getPosition(position);
    hxMatrix facing;
    selectedHand->getOrientation(facing);
    // A right hand's palm faces the other way; the mirror must face the hand.
    if (selectedHand->isRight())
        facing = facing * hxMatrix().rotationX(180.0);

    hxMatrix mirror = facing;
    mirror.setColumn(3, position + hxVector(0.0, 0.0, -150.0), 1.0);
    setMirrorMatrix(mirror);

    setCenterOnHand();
    setViewPosition(0.0, 0.0, -400.0);
    hxMatrix facingInverse;
    facing.fastInvert(facingInverse);
    setViewOrientation(hxMatrix().rotationZ(90.0) * facingInverse);
    setSceneChanged();
}

void clxGLCanvas::drawMirror(bool visible)
{
    glPushMatrix();
    glMultMatrixd(mirrorMatrix);
    if (showDemoCS)
        mirrorCS.draw();
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_LINE_BIT);
    glEnable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    if (visible) {
        // The back of the mirror, and its border from either side.
        glCullFace(GL_FRONT);
        glColor3d(0.2, 0.4, 0.6);
        drawCorners(GL_QUADS);
        glColor3d(1.0, 1.0, 1.0);
        glLineWidth(2.0f);
        drawCorners(GL_LINE_LOOP);
    } else {
        glCullFace(GL_BACK);
        glColor3d(0.0, 0.2, 0.4);
        drawCorners(GL_QUADS);
    }
    glPopAttrib();
    glPopMatrix();
}

void clxGLCanvas::drawHandCuts(const hxProjection& view)
{
    // The hand's solids are closed: a face turned away from the eye shows
    // only where the clip plane has opened the solid in front of it. Such
    // faces, and nothing else, pass the depth test after the hands are
    // drawn; flat, they look like the face of the cut rather than the inside
    // of a shell. The drawables switch lighting on as they draw, so the light
    // makes the flat colour: no lamp, and an ambient light of full strength
    // that gives every face its own colour. A hand that lies on one side of
    // the mirror has no cut and is not drawn again.
    glPushAttrib(GL_LIGHTING_BIT | GL_POLYGON_BIT);
    glCullFace(GL_FRONT);
    glDisable(GL_LIGHT0);
    const GLfloat fullAmbient[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, fullAmbient);
    for (const auto& tracked : trackedHands) {
        if (cutsHand(mirrorInverse, *tracked.second))
            tracked.second->draw(false, false, view);
    }
    glPopAttrib();
}

void clxGLCanvas::drawDemo1()
{
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 1);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    drawMirror(false);

    glClear(GL_DEPTH_BUFFER_BIT);
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glEnable(GL_CLIP_PLANE0);
    glPushMatrix();
    glMultMatrixd(mirrorMatrix);
    // Given in the mirror frame: only what lies behind the surface remains.
    const GLdouble behind[4] = {0.0, 0.0, -1.0, 0.0};
    glClipPlane(GL_CLIP_PLANE0, behind);
    glScaled(1.0, 1.0, -1.0);
    glMultMatrixd(mirrorInverse);
    // The reflection turns every face over: what faces the eye in the
    // mirror is clockwise on the screen.
    glFrontFace(GL_CW);
    const hxProjection reflected =
        getProjection().transformed(mirrorMatrix * hxMatrix().scaling(1.0, 1.0, -1.0) * mirrorInverse);
    drawHands(reflected);
    drawHandCuts(reflected);
    glFrontFace(GL_CCW);
    glPopMatrix();
    glDisable(GL_CLIP_PLANE0);
    glDisable(GL_STENCIL_TEST);

    drawMirror(true);
}
