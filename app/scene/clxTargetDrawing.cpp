/*
 * Draws the tracked targets other than hands with GL and gathers the points a view must frame to
 * show them. draw() saves the GL attributes it changes, draws each shown kind with drawables built
 * once in the constructor and placed by each record's pose, then writes the IDs last with lighting
 * and depth test off, and restores the attributes. ID pictures are cached by their text: each
 * frame fills a fresh map, reusing last frame's pictures, then swaps it in, so IDs no longer
 * reported are dropped. appendOutline() applies the same kind and tracking-quality filters as
 * drawing.
 */
#include "clxTargetDrawing.h"

#include "hxNVFrame.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>

#include <GL/gl.h>

#include <algorithm>

namespace {

// The label's corner lies this far right of and above the target's origin,
// in screen points, and its text this far inside the picture.
const double labelOffset = 8.0;
const int labelPadding = 2;

// A lit Skyrod tip glows: it stays bright on the side turned from the light.
const GLfloat tipGlow[4] = {0.6f, 0.5f, 0.05f, 1.0f};
const GLfloat noGlow[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// The enum value is the array index: Body 0 to Marker 3, and Hand 4, which lies past the drawn
// kinds.
int kindIndex(clxTargetKind kind)
{
    return static_cast<int>(kind);
}

// The pose of a record as a GL matrix: the nine reals of the rotation come
// column by column, as GL takes its matrices.
void multiplyPose(const float* position, const float* rotation)
{
    // Column-major, as GL expects: rotation[0..2] is the record's x axis and the position fills
    // elements 12 to 14. With an identity rotation and position (10, 20, 30), this is a pure
    // translation by that vector.
    const GLdouble matrix[16] = {rotation[0], rotation[1], rotation[2], 0.0,
                                 rotation[3], rotation[4], rotation[5], 0.0,
                                 rotation[6], rotation[7], rotation[8], 0.0,
                                 position[0], position[1], position[2], 1.0};
    glMultMatrixd(matrix);
}

// The point at (x, y, z) in the frame of a record, in world coordinates.
hxVector pointOf(const float* position, const float* rotation, double x, double y, double z)
{
    // Uses the same column layout as multiplyPose(). With an identity rotation and position (1, 2,
    // 3), the Skyrod handle end (0, 0, -140) maps to (1, 2, -137).
    return hxVector(position[0] + rotation[0] * x + rotation[3] * y + rotation[6] * z,
                    position[1] + rotation[1] * x + rotation[4] * y + rotation[7] * z,
                    position[2] + rotation[2] * x + rotation[5] * y + rotation[8] * z);
}

// White text with a dark shadow, readable over the scene and the black
// background alike; upside down, as GL writes pixels from the bottom row.
QImage labelPicture(const QString& text, const QFont& font, double pixelRatio)
{
    const QFontMetrics metrics(font);
    // The padding is added on both sides, plus 1 pixel for the shadow drawn one point right of and
    // below the text.
    const QSize size(metrics.horizontalAdvance(text) + 2 * labelPadding + 1,
                     metrics.height() + 2 * labelPadding + 1);
    // The image is sized in device pixels, but the painter works in points, so the text is sharp
    // at a pixel ratio of 2.
    QImage picture(size * pixelRatio, QImage::Format_RGBA8888_Premultiplied);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setFont(font);
    const int baseline = labelPadding + metrics.ascent();
    painter.setPen(QColor(0, 0, 0, 220));
    painter.drawText(labelPadding + 1, baseline + 1, text);
    painter.setPen(QColor(255, 255, 255));
    painter.drawText(labelPadding, baseline, text);
    painter.end();
    return picture.mirrored();
}

} // namespace

// The stylus is a 15 mm cone (5 × 3 mm) that widens from a point at the tip, followed by a 105 mm
// shaft, for a total of toolLength.
clxTargetDrawing::clxTargetDrawing()
    : bodyAxes(bodyAxesLength, 1.0, false, 10.0)
    , skyrodHandle(skyrodRadius, skyrodRadius, skyrodLength, 16, 1)
    , skyrodTip(skyrodTipRadius, 16, 12)
    , toolPoint(0.0, toolRadius, 5.0 * toolRadius, 12, 1)
    , toolShaft(toolRadius, toolRadius, toolLength - 5.0 * toolRadius, 12, 1)
    , toolTip(toolTipRadius, 12, 8)
    , marker(markerRadius, 12, 8)
    , labelPixelRatio(0.0)
{
    std::fill(std::begin(shown), std::end(shown), true);
}

void clxTargetDrawing::setShown(clxTargetKind kind, bool flag)
{
    shown[kindIndex(kind)] = flag;
}

bool clxTargetDrawing::isShown(clxTargetKind kind) const
{
    // The bound check keeps Hand, index 4, from reading past the array; it returns false for it.
    return kindIndex(kind) < clxDrawnTargetKinds && shown[kindIndex(kind)];
}

void clxTargetDrawing::draw(const hxNVFrame& frame, const QFont& font, double pixelRatio, long carrier)
{
    // Restores the lighting, blending, depth test and material that drawLabels() and the glowing
    // tip change.
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT);
    glEnable(GL_LIGHTING);
    if (isShown(clxTargetKind::Body))
        drawBodies(frame, carrier);
    if (isShown(clxTargetKind::Skyrod))
        drawSkyrods(frame);
    if (isShown(clxTargetKind::MeasurementTool))
        drawTools(frame);
    if (isShown(clxTargetKind::Marker))
        drawMarkers(frame);
    // Labels go through their own kind checks; markers never get one.
    drawLabels(frame, font, pixelRatio);
    glPopAttrib();
}

double clxTargetDrawing::appendOutline(const hxNVFrame& frame, QVector<hxVector>& points) const
{
    double thickest = 0.0;
    const auto thickness = [&thickest](double radius) { thickest = std::max(thickest, radius); };
    if (isShown(clxTargetKind::Body)) {
        // 1.2 times the 60 mm axes gives 72 mm, which reaches the arrow ends.
        const double reach = 1.2 * bodyAxesLength;
        for (int i = 0; i < frame.getNbBody(); ++i) {
            const norvalib_body& body = frame.getBodyByIndex(i);
            points << pointOf(body.pos, body.rot, 0.0, 0.0, 0.0) << pointOf(body.pos, body.rot, reach, 0.0, 0.0)
                   << pointOf(body.pos, body.rot, 0.0, reach, 0.0) << pointOf(body.pos, body.rot, 0.0, 0.0, reach);
            thickness(bodyAxesLength / 10.0);
        }
    }
    if (isShown(clxTargetKind::Skyrod)) {
        for (int i = 0; i < frame.getNbSkyrod(); ++i) {
            const norvalib_skyrod& skyrod = frame.getSkyrodByIndex(i);
            if (!hxNVFrame::isTrackedQuality(skyrod.quality))
                continue;
            // The Skyrod tip and the end of its handle, 140 mm back along its -z axis.
            points << pointOf(skyrod.pos, skyrod.rot, 0.0, 0.0, 0.0)
                   << pointOf(skyrod.pos, skyrod.rot, 0.0, 0.0, -skyrodLength);
            thickness(skyrodTipRadius);
        }
    }
    if (isShown(clxTargetKind::MeasurementTool)) {
        for (int i = 0; i < frame.getNbMeaTool(); ++i) {
            const norvalib_tool& tool = frame.getMeaToolByIndex(i);
            if (!hxNVFrame::isTrackedQuality(tool.quality))
                continue;
            points << pointOf(tool.pos, tool.rot, 0.0, 0.0, 0.0) << pointOf(tool.pos, tool.rot, 0.0, 0.0, toolLength);
            thickness(toolRadius);
        }
    }
    if (isShown(clxTargetKind::Marker)) {
        for (int i = 0; i < frame.getNbMarker(); ++i) {
            const float* position = frame.getMarkerByIndex(i).pos;
            points << hxVector(position[0], position[1], position[2]);
            thickness(markerRadius);
        }
    }
    // Stays 0 when no record of a shown kind is present.
    return thickest;
}

void clxTargetDrawing::drawBodies(const hxNVFrame& frame, long carrier)
{
    for (int i = 0; i < frame.getNbBody(); ++i) {
        const norvalib_body& body = frame.getBodyByIndex(i);
        // With the default carrier -1, every body is drawn. The carrier's ID is still written by
        // drawLabels().
        if (long(body.id) == carrier)
            continue;
        glPushMatrix();
        multiplyPose(body.pos, body.rot);
        bodyAxes.draw();
        glPopMatrix();
    }
}

void clxTargetDrawing::drawSkyrods(const hxNVFrame& frame)
{
    for (int i = 0; i < frame.getNbSkyrod(); ++i) {
        const norvalib_skyrod& skyrod = frame.getSkyrodByIndex(i);
        if (!hxNVFrame::isTrackedQuality(skyrod.quality))
            continue;
        glPushMatrix();
        multiplyPose(skyrod.pos, skyrod.rot);
        glColor3d(0.55, 0.6, 0.7);
        glPushMatrix();
        // Shifts the handle back by its length so that it ends at the tip, the reported position.
        glTranslated(0.0, 0.0, -skyrodLength);
        skyrodHandle.draw();
        glPopMatrix();
        const bool pressed = skyrod.buttons != 0;
        if (pressed) {
            glColor3d(1.0, 0.85, 0.1);
            // Emission keeps the tip bright on the side turned away from the light.
            glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, tipGlow);
        } else {
            glColor3d(0.3, 0.3, 0.3);
        }
        skyrodTip.draw();
        if (pressed)
            glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, noGlow);
        glPopMatrix();
    }
}

void clxTargetDrawing::drawTools(const hxNVFrame& frame)
{
    for (int i = 0; i < frame.getNbMeaTool(); ++i) {
        const norvalib_tool& tool = frame.getMeaToolByIndex(i);
        if (!hxNVFrame::isTrackedQuality(tool.quality))
            continue;
        glPushMatrix();
        multiplyPose(tool.pos, tool.rot);
        glColor3d(0.3, 0.75, 0.8);
        toolPoint.draw();
        glPushMatrix();
        // The shaft starts where the 15 mm point ends.
        glTranslated(0.0, 0.0, toolPoint.getLength());
        toolShaft.draw();
        glPopMatrix();
        glColor3d(1.0, 1.0, 1.0);
        toolTip.draw();
        glPopMatrix();
    }
}

void clxTargetDrawing::drawMarkers(const hxNVFrame& frame)
{
    // Set once, since nothing in the loop changes the colour.
    glColor3d(1.0, 0.55, 0.1);
    for (int i = 0; i < frame.getNbMarker(); ++i) {
        const float* position = frame.getMarkerByIndex(i).pos;
        glPushMatrix();
        glTranslated(position[0], position[1], position[2]);
        marker.draw();
        glPopMatrix();
    }
}

void clxTargetDrawing::drawLabels(const hxNVFrame& frame, const QFont& font, double pixelRatio)
{
    // Cached pictures are baked at one font and pixel ratio, so a change to either discards them
    // all.
    if (pixelRatio != labelPixelRatio || font != labelFont) {
        labels.clear();
        labelPixelRatio = pixelRatio;
        labelFont = font;
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // The pictures are premultiplied, so the source is taken as is, with weight one.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Holds the pictures used in this frame, keyed by their text.
    std::map<QString, QImage> used;
    if (isShown(clxTargetKind::Body)) {
        for (int i = 0; i < frame.getNbBody(); ++i) {
            const norvalib_body& body = frame.getBodyByIndex(i);
            // Bodies are labelled without a quality check, including the carrier.
            drawLabel(body.pos, QCoreApplication::translate("clxTargetDrawing", "Body %1").arg(body.id), font,
                      pixelRatio, used);
        }
    }
    if (isShown(clxTargetKind::Skyrod)) {
        for (int i = 0; i < frame.getNbSkyrod(); ++i) {
            const norvalib_skyrod& skyrod = frame.getSkyrodByIndex(i);
            if (hxNVFrame::isTrackedQuality(skyrod.quality))
                drawLabel(skyrod.pos, QCoreApplication::translate("clxTargetDrawing", "Skyrod %1").arg(skyrod.id),
                          font, pixelRatio, used);
        }
    }
    if (isShown(clxTargetKind::MeasurementTool)) {
        for (int i = 0; i < frame.getNbMeaTool(); ++i) {
            const norvalib_tool& tool = frame.getMeaToolByIndex(i);
            if (hxNVFrame::isTrackedQuality(tool.quality))
                drawLabel(tool.pos, QCoreApplication::translate("clxTargetDrawing", "Tool %1").arg(tool.id), font,
                          pixelRatio, used);
        }
    }
    // IDs that left the frames take their pictures with them.
    labels.swap(used);
}

void clxTargetDrawing::drawLabel(const float* position, const QString& text, const QFont& font, double pixelRatio,
                                 std::map<QString, QImage>& used)
{
    // operator[] inserts a null image for new text. A text seen earlier in this frame already has
    // its picture and skips the lookup.
    QImage& picture = used[text];
    if (picture.isNull()) {
        const auto known = labels.find(text);
        picture = known != labels.end() ? known->second : labelPicture(text, font, pixelRatio);
    }
    // The world point is transformed by the current matrices. If it falls outside the view, the
    // raster position becomes invalid and GL draws no pixels.
    glRasterPos3fv(position);
    // Moves the raster position by whole pixels, past the target's origin.
    const GLfloat offset = GLfloat(labelOffset * pixelRatio);
    // A zero-size bitmap draws nothing but moves the raster position by window pixels: 8 points at
    // ratio 2 is 16 pixels.
    glBitmap(0, 0, 0.0f, 0.0f, offset, offset, nullptr);
    // Width and height are in device pixels; the RGBA8888 bytes match GL_RGBA with
    // GL_UNSIGNED_BYTE.
    glDrawPixels(picture.width(), picture.height(), GL_RGBA, GL_UNSIGNED_BYTE, picture.constBits());
}
