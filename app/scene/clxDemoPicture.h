// What the drawing of a demo needs of the demo engine's state at one frame:
// published with that frame, so that the object is drawn where the step of
// that frame left it.
#ifndef CLXDEMOPICTURE_H
#define CLXDEMOPICTURE_H

#include "hxMatrix.h"

#include <QMetaType>

struct clxDemoPicture
{
    hxMatrix objectMatrix = hxMatrix::getIdentityMatrix();
    bool objectHeld = false;
    // The finger that holds the object with the thumb, or -1.
    int pickFinger = -1;
};

Q_DECLARE_METATYPE(clxDemoPicture)

#endif // CLXDEMOPICTURE_H
