#ifndef CLXTIPSPHERES_H
#define CLXTIPSPHERES_H

#include "clxFingers.h"
#include "hxVector.h"

// The finger tips of one hand as spheres in the frame of a demo object:
// centre and tip radius per finger index, for the fingers the hand reports.
// The scene canvas fills it from the selected hand; the contact tests read it.
class clxTipSpheres
{
public:
    int count = 0;
    hxVector centre[clxMaxFingers];
    double radius[clxMaxFingers] = {};
};

#endif // CLXTIPSPHERES_H
