// The scene canvas's real object demo: a box or sphere standing for an object
// that carries a tracked body, shown held while the thumb and another finger
// of the selected hand touch it.

#include "clxGLCanvas.h"
#include "hxNorva.h"

void clxGLCanvas::updateDemo3()
{
    const unsigned long body = static_cast<unsigned long>(demo3Shape != 0 ? demo3SphereID : demo3BoxID);
    // A body out of sight leaves the object where it was last seen.
    if (!norvaServer->isBodyVisible(body))
        return;
    // Tested at the pose of the previous tick, before the object moves on.
    setObjectHeld(pickObject(demo3Tolerance) != -1);
    hxMatrix pose;
    norvaServer->getBodyOrientation(body, pose);
    pose.setColumn(3, norvaServer->getBodyPosition(body), 1.0);
    setObjectPose(pose);
}

void clxGLCanvas::drawDemo3()
{
    drawObject(demo3CS, demo3Box, demo3Sphere, demo3Shape);
}
