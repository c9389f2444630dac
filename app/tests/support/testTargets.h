#ifndef TESTTARGETS_H
#define TESTTARGETS_H

#include <clxTargetKind.h>
#include <hxNVTestServer.h>

#include <QByteArray>
#include <QVector>

// One body, Skyrod, measurement tool or single marker as the tracking server
// reports it; a quality of -1 is a Skyrod or tool announced but not tracked.
struct TestTarget
{
    clxTargetKind kind = clxTargetKind::Body;
    unsigned long id = 1;
    double quality = 1.0;
    unsigned buttons = 0;
    hxVector position;
    hxMatrix rotation = hxMatrix::getIdentityMatrix();
};

// The "6d", "6df", "6dmt" and "3d" lines of the targets, one line per kind
// that has any, each item in the blocks the server sends.
inline QByteArray targetLines(const QVector<TestTarget>& targets)
{
    const std::pair<clxTargetKind, const char*> kinds[] = {{clxTargetKind::Body, "6d "},
                                                           {clxTargetKind::Skyrod, "6df "},
                                                           {clxTargetKind::MeasurementTool, "6dmt "},
                                                           {clxTargetKind::Marker, "3d "}};
    QByteArray lines;
    for (const auto& kind : kinds) {
        QByteArray items;
        int count = 0;
        for (const TestTarget& t : targets) {
            if (t.kind != kind.first)
                continue;
            ++count;
            items += " [" + QByteArray::number(qulonglong(t.id)) + ' ' + QByteArray::number(t.quality);
            if (t.kind == clxTargetKind::Skyrod || t.kind == clxTargetKind::MeasurementTool)
                items += ' ' + QByteArray::number(t.buttons);
            items += ']';
            const QByteArray position = hxNVTestServer::vectorBlock(t.position);
            if (t.kind == clxTargetKind::Body || t.kind == clxTargetKind::Skyrod)
                items += position.left(position.size() - 1) + " 0 0 0]";
            else
                items += position;
            if (t.kind != clxTargetKind::Marker)
                items += hxNVTestServer::rotationBlock(t.rotation);
        }
        if (count > 0)
            lines += kind.second + QByteArray::number(count) + items + '\n';
    }
    return lines;
}

// A whole datagram: frame counter, time stamp, the targets and the hands.
inline QByteArray targetDatagram(quint32 frame, const QVector<TestTarget>& targets,
                                 const QVector<hxNVTestServer::Hand>& hands = {})
{
    return hxNVTestServer::datagram(frame, hands) + targetLines(targets);
}

#endif // TESTTARGETS_H
