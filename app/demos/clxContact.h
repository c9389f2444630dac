#ifndef CLXCONTACT_H
#define CLXCONTACT_H

#include "clxTipSpheres.h"
#include "hxVector.h"

// Contact between finger tips and the box or sphere of a demo: how deeply a
// tip penetrates the object, the feedback strength made of it, and whether
// the thumb and another finger hold the object. Everything is given in the
// object's frame: the box is centred on the origin with its width along x,
// height along y and length along z; the sphere is centred on the origin.
// A tip sphere is enlarged by a tolerance; an enlarged radius below 0 counts
// as 0, and a tip whose centre or radius is not finite touches nothing.
class clxContact
{
public:
    // Cells along each axis of the grid on which a box is intersected.
    static constexpr int gridCells = 50;

    // Volume of the cells of a 50 x 50 x 50 grid over the box from boxMin to
    // boxMax that the sphere covers by more than a touch. Partly covered
    // cells count whole. A box of zero extent, one turned inside out, one
    // whose extent overflows or any value that is not finite gives 0.
    static double getIntersectionVolume(const hxVector& boxMin, const hxVector& boxMax,
                                        const hxVector& centre, double radius);
    static double getBallVolume(double radius);
    // The value to the nearest 0.01 (halves away from zero), or -1 when it
    // lies outside 0 to 1.
    static float getQuantizedPenetration(float penetration);

    // Depth of the tip inside the sphere as a fraction of the tip's diameter.
    static float getSpherePenetration(const hxVector& tip, double tipRadius, double tolerance,
                                      double sphereRadius);
    // Share of the tip's volume inside the box.
    static float getBoxPenetration(const hxVector& tip, double tipRadius, double tolerance,
                                   double width, double height, double length);

    // Quantized penetration of every finger of the hand; fingers the hand
    // does not report get 0.
    static void getSphereStrengths(const clxTipSpheres& tips, double tolerance, double sphereRadius,
                                   float strengths[clxMaxFingers]);
    static void getBoxStrengths(const clxTipSpheres& tips, double tolerance, double width,
                                double height, double length, float strengths[clxMaxFingers]);

    static bool touchesSphere(const hxVector& tip, double tipRadius, double tolerance, double sphereRadius);
    static bool touchesBox(const hxVector& tip, double tipRadius, double tolerance, double width,
                           double height, double length);

    // The finger that holds the object together with the thumb (the
    // smallest such index), or -1.
    static int pickSphere(const clxTipSpheres& tips, double tolerance, double sphereRadius);
    static int pickBox(const clxTipSpheres& tips, double tolerance, double width, double height,
                       double length);
};

#endif // CLXCONTACT_H
