// The kinds of things the tracking server reports besides one another in a
// frame. The scene draws the first four beside the hands; the tracking table
// lists all five.
#ifndef CLXTARGETKIND_H
#define CLXTARGETKIND_H

enum class clxTargetKind
{
    Body,
    Skyrod,
    MeasurementTool,
    Marker,
    Hand
};

// The kinds the scene draws beside the hands, each of which the user may
// show or hide.
constexpr int clxDrawnTargetKinds = 4;

#endif // CLXTARGETKIND_H
