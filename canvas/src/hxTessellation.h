#ifndef HXTESSELLATION_H
#define HXTESSELLATION_H

// How finely a round drawable is cut into slices for its size on the
// screen. A circle of n slices departs from the true outline by about
// r (1 - cos(pi / n)); the slices are chosen to keep that within half a
// pixel, in steps so that a drawable whose size wavers keeps its cached
// drawing.
//
// The steps have hysteresis: a drawable goes to finer slices as soon as its
// outline needs them, but back to coarser ones only once it has shrunk well
// below the step's bound. One that moves to and fro across a bound is
// therefore not recompiled on every frame.
class hxTessellation
{
public:
    static constexpr int minimumSlices = 12;
    static constexpr int maximumSlices = 32;

    // The slices for an outline of the given radius in pixels, with no
    // history.
    static int slicesFor(double pixelRadius);
    // The slices for an outline of the given radius in pixels, for a
    // drawable now cut into currentSlices.
    static int adapt(int currentSlices, double pixelRadius);

private:
    static constexpr int step = 4;
    // How far in pixels the slices may cut inside the true outline.
    static constexpr double outlineTolerance = 0.5;
    // How much an outline has to shrink below a step's bound before the
    // coarser step is taken.
    static constexpr double shrinkMargin = 1.3;
};

#endif
