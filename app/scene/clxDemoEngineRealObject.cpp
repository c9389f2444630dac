// The demo engine's real object: a box or sphere standing for an object that
// carries a tracked body, shown held while the thumb and another finger of
// the selected hand touch it.

#include "clxDemoEngine.h"
#include "hxDemoID.h"

void clxDemoEngine::updateDemo3()
{
    const unsigned long body = static_cast<unsigned long>(demo3.shape != 0 ? demo3SphereID : demo3BoxID);
    // A body out of sight leaves the object where it was last seen.
    if (!frame.isBodyVisible(body))
        return;
    // Tested at the pose of the previous frame, before the object moves on.
    objectHeld = pickObject(demo3.tolerance) != -1;
    hxMatrix pose;
    frame.getBodyOrientation(body, pose);
    pose.setColumn(3, frame.getBodyPosition(body), 1.0);
    objectMatrix = pose;
}
