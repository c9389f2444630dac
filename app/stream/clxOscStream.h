#ifndef CLXOSCSTREAM_H
#define CLXOSCSTREAM_H

#include "hxNVFrameSink.h"

#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

#include <lo/lo_types.h>

#include <atomic>

class QHostInfo;
class clxHand;

// The live stream of the tracking to Open Sound Control tools: one bundle per
// decoded frame with the frame counter and server time, every tracked hand's
// palm centre and finger tips and every body's pose in room coordinates, and
// the tactile feedback strengths the demo gives while it drives a finger.
// A destination given by host name is looked up without blocking, as the
// tactile sender does; liblo is handed only the numeric address, so that it
// never resolves a name itself.
//
// Threads: the stream lives in the tracking loop's thread, takes every frame
// there as the loop's frame sink (after the demo step, so that the
// feedback of the frame goes with it) and never waits on the GUI. Its slots
// belong to that thread; the counts may be read from any thread. A send
// that fails is counted, never shown.
class clxOscStream : public QObject, public hxNVFrameSink
{
    Q_OBJECT

public:
    // Splits "host:port" into a dotted IPv4 address or a host name and a
    // port from 1 to 65535; false for anything else.
    static bool parseAddress(const QString& text, QString* host, quint16* port);

    clxOscStream();
    ~clxOscStream() override;

    // Bundles sent and bundles that could not go out (a failed send, or a
    // destination whose name could not be looked up) since construction.
    quint64 getSentCount() const;
    quint64 getFailedCount() const;

    void frameStepped(const hxNVFrame& frame) override;

public slots:
    // "host:port" to stream to from the next frame on; empty text stops the
    // stream. An unusable address streams nothing and counts every frame as
    // failed.
    void setDestination(const QString& address);
    // The fingers whose strength changed, as the tactile sender takes them.
    // A finger's strength goes with every frame until it has gone with one
    // frame as 0.
    void receiveFeedback(QVector<QPair<QPair<unsigned long, int>, double> > vector);

private:
    void lookedUp(quint64 number, const QHostInfo& info);
    void openTo(const QString& numericHost);
    void closeAddress();

    clxHand* hand;
    QString destination;
    quint16 port = 0;
    lo_address address = nullptr;
    // Each look-up gets a number; an answer to an earlier one is ignored.
    bool lookingUp = false;
    quint64 lookupNumber = 0;
    // The newest strength of each finger driven (hand ID, finger index).
    QMap<QPair<unsigned long, int>, double> feedback;
    std::atomic<quint64> sentCount{0};
    std::atomic<quint64> failedCount{0};
};

#endif // CLXOSCSTREAM_H
