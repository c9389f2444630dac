// The work that must follow a frame at once, on the tracking loop's thread:
// the running demo's contact, grasp and carry step and the tactile commands
// it gives. The loop calls step() for every datagram it read (with an empty
// frame after an undecodable one or a silence) and publishes state() with
// the frame, so that one picture shows a frame with the step it caused.
//
// Threads: both members are called in the tracking loop's thread only.
#ifndef HXNVFRAMESTEP_H
#define HXNVFRAMESTEP_H

#include <QVariant>

class hxNVFrame;

class hxNVFrameStep
{
public:
    virtual ~hxNVFrameStep() = default;
    virtual void step(const hxNVFrame& frame) = 0;
    virtual QVariant state() const = 0;
};

#endif // HXNVFRAMESTEP_H
