// Judges a tracking installation from the measurement datagrams it sends:
// fed every datagram with the time it arrived, it gives the figures that
// tell a sound installation from a poor one (rate, arrival intervals and
// transport jitter, lost, repeated and late frames, how often each target is
// seen and how much a target held still trembles), each with the threshold
// it is judged against, and one overall verdict.
//
// Pure: no socket, no clock, no thread. Whoever listens stamps the arrival
// times; the command-line check and the window's check dialog share it.
//
// The server's frame period comes from its own time stamps (seconds) and
// frame counters, so arrival times are judged against what the server meant
// to send: the transport jitter of a datagram is its arrival interval less
// the time-stamp interval to the datagram before it.
//
// A target counts as held still over a stretch of stillWindowS seconds
// (server time) in which every position lies within stillSpreadMm of the
// stretch's mean and the straight line fitted through them moves less than
// stillDriftMm from its start to its end; its static noise is the standard
// deviation per axis about that line, pooled over every such stretch. Finger
// tips are taken in room coordinates, so a hand held still shows the noise
// its tips have on screen.
#ifndef HXSTREAMCHECK_H
#define HXSTREAMCHECK_H

#include "hxNVFrame.h"
#include "hxVector.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class hxStreamCheck
{
public:
    // Thresholds, each with the reason given beside it in the report.
    static constexpr double rateTolerance = 0.05;
    static constexpr double maxIntervalP99Periods = 2.0;
    static constexpr double maxGapMs = 100.0;
    static constexpr double maxJitterP99Periods = 0.5;
    static constexpr double minSeenShare = 0.95;
    static constexpr double maxNoiseMm = 0.5;
    static constexpr double stillWindowS = 0.5;
    static constexpr double stillSpreadMm = 5.0;
    static constexpr double stillDriftMm = 2.0;

    enum Verdict { Good, Poor, Unknown };

    struct Spread
    {
        double mean = 0.0;
        double sd = 0.0;
        double p99 = 0.0;
        double max = 0.0;
    };

    // One tracked thing: a body, Skyrod, measurement tool, marker or hand.
    struct Target
    {
        QString kind; // "body", "skyrod", "tool", "marker", "hand"
        quint32 id = 0;
        double seenShare = 0.0;
        // Negative while it was never held still (or has no noise figure).
        double noiseMm = -1.0;
        // Hands: each finger tip's noise, negative when unknown; the hand's
        // own noiseMm is the largest of them.
        QVector<double> tipNoiseMm;
    };

    // One judged or reported figure, in the report's order.
    struct Line
    {
        QString label;
        QString value;
        QString threshold; // empty for a figure that is only reported
        Verdict verdict = Unknown;
    };

    struct Figures
    {
        qint64 datagrams = 0;
        qint64 undecodable = 0;
        double durationS = 0.0;
        double rateHz = 0.0;
        double serverRateHz = 0.0; // 0 when the time stamps do not tell
        qint64 lostFrames = 0;
        double lossPercent = 0.0;
        qint64 repeatedFrames = 0;
        qint64 outOfOrderFrames = 0;
        Spread intervalMs;
        double jitterSdMs = 0.0;
        double jitterP99Ms = 0.0;
        QVector<Target> targets;
        QVector<Line> lines;
        Verdict verdict = Unknown;
    };

    // `data` holds `length` bytes followed by a zero byte.
    void add(qint64 arrivalUs, const char* data, std::size_t length);
    void add(qint64 arrivalUs, const QByteArray& datagram);
    void clear();

    qint64 datagrams() const { return m_datagrams; }
    Figures figures() const;
    // Every arrival interval so far, in milliseconds, for a histogram.
    const std::vector<double>& intervalsMs() const { return m_intervalsMs; }

    // "good", "poor" or "no data" (Unknown overall means nothing arrived).
    static QString verdictName(Verdict verdict);
    // The figures as a text report, one figure a line with its verdict and
    // threshold, and as one JSON object.
    static QString toText(const Figures& figures);
    static QByteArray toJson(const Figures& figures);

private:
    enum Kind { BodyKind, SkyrodKind, ToolKind, MarkerKind, HandKind };

    // A hand's finger tips are keyed by the hand with their finger index,
    // the hand itself with finger -1.
    struct Key
    {
        int kind;
        quint32 id;
        int finger;
        bool operator<(const Key& other) const;
    };

    // Positions of one target: how many frames held it, and its stretches
    // held still.
    struct Track
    {
        qint64 frames = 0;
        std::vector<std::pair<double, hxVector> > window;
        double squares = 0.0;
        qint64 degrees = 0;
        void addPosition(double timeS, const hxVector& position);
        double noiseMm() const;
    };

    enum Arrival { NewFrame, LateFrame, RepeatedFrame };
    Arrival countFrame(uint32_t frame);
    void addTargets(double timeS);
    void see(int kind, quint32 id, int finger, double timeS, const hxVector* position);
    double periodS() const;

    hxNVFrame m_frame;
    qint64 m_datagrams = 0;
    qint64 m_undecodable = 0;
    qint64 m_frames = 0;
    qint64 m_firstArrivalUs = 0;
    qint64 m_lastArrivalUs = 0;
    std::vector<double> m_intervalsMs;

    // The previous decoded datagram, for the time-stamp intervals.
    bool m_havePrevious = false;
    qint64 m_previousArrivalUs = 0;
    uint32_t m_previousFrame = 0;
    double m_previousTimestamp = -1.0;
    std::vector<double> m_jitterMs;
    std::vector<double> m_periodsS;

    // Frame counter: the newest frame of the run, the frames seen lately
    // (slot f % size holds f once f was seen) and the counts.
    bool m_inRun = false;
    uint32_t m_runFirst = 0;
    uint32_t m_highest = 0;
    std::vector<uint32_t> m_seen;
    qint64 m_lost = 0;
    qint64 m_repeated = 0;
    qint64 m_outOfOrder = 0;

    std::map<Key, Track> m_tracks;
};

#endif // HXSTREAMCHECK_H
