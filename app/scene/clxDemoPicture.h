// What the drawing of a demo needs of the demo engine's state at one frame:
// published with that frame, so that the object is drawn where the step of
// that frame left it.
#ifndef CLXDEMOPICTURE_H
#define CLXDEMOPICTURE_H

#include "hxMatrix.h"

#include <QMetaType>
#include <QtGlobal>

struct clxDemoPicture
{
    hxMatrix objectMatrix = hxMatrix::getIdentityMatrix();
    bool objectHeld = false;
    // The finger that holds the object with the thumb, or -1.
    int pickFinger = -1;
    // Rises with every change: a picture taken from a command is not
    // replaced by an older one still on its way with a frame.
    quint64 revision = 0;
};

Q_DECLARE_METATYPE(clxDemoPicture)

#endif // CLXDEMOPICTURE_H
