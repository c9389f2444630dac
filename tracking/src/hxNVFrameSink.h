// What takes each decoded frame after the frame step, on the tracking loop's
// thread: by then the step has sent its tactile commands, so whatever the
// sink does adds nothing to their latency, and it sees the frame with the
// feedback that frame caused.
//
// Threads: frameStepped() is called in the tracking loop's thread only.
#ifndef HXNVFRAMESINK_H
#define HXNVFRAMESINK_H

class hxNVFrame;

class hxNVFrameSink
{
public:
    virtual ~hxNVFrameSink() = default;
    virtual void frameStepped(const hxNVFrame& frame) = 0;
};

#endif // HXNVFRAMESINK_H
