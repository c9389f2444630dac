// Test helper: a measurement datagram decoded by the viewer's own decoder,
// with the geometry the viewer derives from it.
#ifndef SIMDECODEDFRAME_H
#define SIMDECODEDFRAME_H

#include <hxMatrix.h>
#include <hxVector.h>
#include <norvalib.h>
#include <norvalib_p.h>

#include <QByteArray>

#include <cmath>

struct simDecodedFrame
{
    static constexpr int capacity = 20;

    uint32_t frame = 0;
    double timestamp = 0.0;
    int nbodycal = 0, nbody = 0, nskyrod = 0, ntool = 0, nmarker = 0, nhand = 0;
    norvalib_body body[capacity];
    norvalib_skyrod skyrod[capacity];
    norvalib_tool tool[capacity];
    norvalib_marker marker[100];
    norvalib_hand hand[capacity];

    // 1 when every line decoded, as norvalib_receive reports it.
    int decode(const QByteArray& datagram)
    {
        norvalib_outputs out;
        out.frame = &frame;
        out.timestamp = &timestamp;
        out.nbodycal = &nbodycal;
        out.nbody = &nbody;
        out.body = body;
        out.maxBody = capacity;
        out.nskyrod = &nskyrod;
        out.skyrod = skyrod;
        out.maxSkyrod = capacity;
        out.ntool = &ntool;
        out.tool = tool;
        out.maxTool = capacity;
        out.nmarker = &nmarker;
        out.marker = marker;
        out.maxMarker = 100;
        out.nhand = &nhand;
        out.hand = hand;
        out.maxHand = capacity;
        norvalib_reset_outputs(out);
        // QByteArray keeps a zero byte after its data, as the decoder needs.
        return norvalib_decode(datagram.constData(), std::size_t(datagram.size()), out);
    }

    // The rotation of nine reals, read column by column.
    static hxMatrix rotation(const float* r)
    {
        hxMatrix m;
        m.setIdentity();
        for (int c = 0; c < 3; ++c)
            for (int row = 0; row < 3; ++row)
                m(unsigned(row), unsigned(c)) = r[3 * c + row];
        return m;
    }

    static hxMatrix pose(const float* position, const float* r)
    {
        hxMatrix m = rotation(r);
        m.setColumn(3, hxVector(position), 1.0);
        return m;
    }

    // Base joint of a finger in the hand frame:
    // tip + R_tip * (-Lo - Lm cos a1 - Li cos(a1 + a2), 0, Lm sin a1 + Li sin(a1 + a2)).
    static hxVector baseJoint(const norvalib_finger& f)
    {
        const double a1 = f.outerMiddleAngle * M_PI / 180.0;
        const double a2 = f.middleInnerAngle * M_PI / 180.0;
        const hxVector offset(-f.outerLength - f.middleLength * std::cos(a1) - f.innerLength * std::cos(a1 + a2),
                              0.0, f.middleLength * std::sin(a1) + f.innerLength * std::sin(a1 + a2));
        return hxVector(f.pos) + rotation(f.rot) * offset;
    }
};

#endif // SIMDECODEDFRAME_H
