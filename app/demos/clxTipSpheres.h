#ifndef CLXTIPSPHERES_H
#define CLXTIPSPHERES_H

#include "hxVector.h"

// The finger tips of one hand as spheres in the frame of a demo object:
// centre and tip radius per finger index, for the fingers the hand reports.
// The scene canvas fills it from the selected hand; the contact tests read it.
class clxTipSpheres
{
public:
    static constexpr int maxFingers = 5;

    int count = 0;
    hxVector centre[maxFingers];
    double radius[maxFingers] = {};
};

#endif // CLXTIPSPHERES_H
