#ifndef DECODEDRECORDS_H
#define DECODEDRECORDS_H

#include "norvalib.h"
#include "norvalib_p.h"

#include <cstdint>

// Room for the records of one decoded datagram, with the capacities of the
// tracking facade, for the benchmarks that drive the decoder directly.
struct decodedRecords
{
    uint32_t frame;
    double timestamp;
    int nbodycal, nbody, nskyrod, ntool, nmarker, nhand;
    norvalib_body body[20];
    norvalib_skyrod skyrod[20];
    norvalib_tool tool[20];
    norvalib_marker marker[100];
    norvalib_hand hand[20];

    norvalib_outputs outputs()
    {
        return norvalib_outputs{&frame, &timestamp, &nbodycal, &nbody, body, 20, &nskyrod, skyrod, 20,
                                &ntool, tool, 20, &nmarker, marker, 100, &nhand, hand, 20};
    }
};

#endif // DECODEDRECORDS_H
