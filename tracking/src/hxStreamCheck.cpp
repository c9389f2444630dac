/*
 * Accumulates every datagram with its arrival time into counts and samples, and only figures()
 * turns them into judged report lines. add() records the arrival interval, decodes the datagram
 * into m_frame, derives transport jitter and the server's frame period from consecutive time
 * stamps, classifies the frame number through countFrame() and, for frames not repeated, hands
 * each target's position to its Track keyed by kind, id and finger. figures() builds the targets
 * by walking m_tracks in key order, then appends one Line per figure and an overall verdict;
 * toText() and toJson() only format a Figures value. clear() resets everything by assigning a
 * fresh object.
 */
#include "hxStreamCheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// How far back a late frame is still told from a repeated one; a counter
// that goes back further is a server that started again.
constexpr uint32_t lateWindow = 4096;
// A step forward over more frames than this is a new run, not a loss.
constexpr uint32_t maxGap = 100000;
// Stretches with fewer positions tell nothing about noise.
constexpr std::size_t minStillSamples = 5;

// Indexed by Kind in figures(), so the order must stay BodyKind, SkyrodKind, ToolKind, MarkerKind,
// HandKind.
const char* const kindNames[] = {"body", "skyrod", "tool", "marker", "hand"};

// The value at the given share of the sorted values (nearest rank).
double quantile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0.0;
    // Nearest rank: with 10 values and share 0.99, ceil(9.9) = 10 gives index 9, the largest; with
    // 4 values and share 0.5, ceil(2) = 2 gives index 1, the lower middle value.
    const std::size_t rank = std::size_t(std::ceil(share * double(values.size())));
    const std::size_t index = std::min(values.size() - 1, rank == 0 ? 0 : rank - 1);
    // nth_element reorders the copy taken by value, leaving the caller's vector as it was.
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(index), values.end());
    return values[index];
}

hxStreamCheck::Spread spreadOf(const std::vector<double>& values)
{
    hxStreamCheck::Spread spread;
    if (values.empty())
        return spread;
    const double n = double(values.size());
    spread.mean = std::accumulate(values.begin(), values.end(), 0.0) / n;
    double squares = 0.0;
    for (double value : values)
        squares += (value - spread.mean) * (value - spread.mean);
    // Sample standard deviation, dividing by n − 1; a single value has no spread, so 0.
    spread.sd = values.size() > 1 ? std::sqrt(squares / (n - 1.0)) : 0.0;
    spread.p99 = quantile(values, 0.99);
    spread.max = *std::max_element(values.begin(), values.end());
    return spread;
}

QString number(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

hxStreamCheck::Verdict judge(bool known, bool good)
{
    if (!known)
        return hxStreamCheck::Unknown;
    return good ? hxStreamCheck::Good : hxStreamCheck::Poor;
}

} // namespace

bool hxStreamCheck::Key::operator<(const Key& other) const
{
    // Ordering by kind, then id, then finger puts a hand's own key (finger -1) directly before its
    // finger tips, which figures() relies on to attach each tip to its hand.
    if (kind != other.kind)
        return kind < other.kind;
    if (id != other.id)
        return id < other.id;
    return finger < other.finger;
}

void hxStreamCheck::Track::addPosition(double timeS, const hxVector& position)
{
    // A stretch closes when the new sample lies stillWindowS or more after its first; the new
    // sample then starts the next stretch and is never part of the one judged.
    if (!window.empty() && timeS - window.front().first >= stillWindowS) {
        if (window.size() >= minStillSamples) {
            // A hand that moves slowly keeps its positions within the
            // spread: one that drifts along a line further than a tremble
            // would is moving, and of one held still only the tremble about
            // its line counts as noise. (The line's slope and the tremble
            // about it are independent, so leaving out the drifting
            // stretches does not bias the noise.)
            const double n = double(window.size());
            // Least-squares line per axis: mean time and mean position first, then slope =
            // Σ(offset·dt) / Σdt².
            double meanTime = 0.0;
            hxVector mean;
            for (const auto& sample : window) {
                meanTime += sample.first;
                mean += sample.second;
            }
            meanTime /= n;
            mean /= n;
            double timeSquares = 0.0;
            hxVector slope;
            for (const auto& sample : window) {
                const double dt = sample.first - meanTime;
                hxVector off = sample.second;
                off -= mean;
                timeSquares += dt * dt;
                slope += off * dt;
            }
            // Samples all at one time leave timeSquares at zero; the slope then stays zero and the
            // fit is just the mean.
            if (timeSquares > 0.0)
                slope /= timeSquares;
            double windowSquares = 0.0;
            double farthest = 0.0;
            for (const auto& sample : window) {
                hxVector off = sample.second;
                off -= mean;
                // farthest measures the spread about the mean before the line is taken out;
                // windowSquares sums only what is left after it.
                const double spreadSquared = off.x * off.x + off.y * off.y + off.z * off.z;
                farthest = std::max(farthest, spreadSquared);
                off -= slope * (sample.first - meanTime);
                windowSquares += off.x * off.x + off.y * off.y + off.z * off.z;
            }
            // Drift is the fitted speed times the stretch's length: 2 mm/s over 0.5 s gives 1 mm,
            // under stillDriftMm.
            const double driftMm = std::sqrt(hxVector::dotProduct(slope, slope)) * (window.back().first - window.front().first);
            if (std::sqrt(farthest) <= stillSpreadMm && driftMm <= stillDriftMm) {
                squares += windowSquares;
                // Each axis loses two degrees of freedom to its intercept and slope: 50 samples
                // add 3 × 48 = 144.
                degrees += 3 * qint64(window.size() - 2);
            }
        }
        // A stretch too short or not held still is dropped and leaves no trace in the noise.
        window.clear();
    }
    window.emplace_back(timeS, position);
}

double hxStreamCheck::Track::noiseMm() const
{
    // Pooled per-axis standard deviation: squares of 3.6 over 144 degrees give sqrt(0.025) ≈ 0.158
    // mm; -1 marks a target never held still.
    return degrees > 0 ? std::sqrt(squares / double(degrees)) : -1.0;
}

void hxStreamCheck::add(qint64 arrivalUs, const QByteArray& datagram)
{
    add(arrivalUs, datagram.constData(), std::size_t(datagram.size()));
}

void hxStreamCheck::add(qint64 arrivalUs, const char* data, std::size_t length)
{
    // Arrival intervals count every datagram, undecodable ones included, so duration and rate
    // cover the whole stream.
    if (m_datagrams == 0)
        m_firstArrivalUs = arrivalUs;
    else
        m_intervalsMs.push_back(double(arrivalUs - m_lastArrivalUs) / 1000.0);
    m_lastArrivalUs = arrivalUs;
    ++m_datagrams;

    // An undecodable datagram returns before the previous-frame state is updated, so the next
    // decoded one pairs with the last decoded one.
    if (length == 0 || !m_frame.decode(data, length)) {
        ++m_undecodable;
        return;
    }
    const uint32_t frame = m_frame.getFrameNumber();
    const double timestamp = m_frame.getTimestamp();
    // A negative time stamp means the frame carried none; a pair with an unstamped side gives no
    // jitter and no period.
    const bool stamped = timestamp >= 0.0;
    if (m_havePrevious && stamped && m_previousTimestamp >= 0.0) {
        const double arrivalMs = double(arrivalUs - m_previousArrivalUs) / 1000.0;
        // Jitter is the arrival interval less the time-stamp interval: datagrams 10 ms apart whose
        // stamps are 0.008 s apart give +2 ms.
        m_jitterMs.push_back(arrivalMs - (timestamp - m_previousTimestamp) * 1000.0);
        // The unsigned difference wraps when the counter goes back, but the frame >
        // m_previousFrame test keeps those pairs out.
        const uint32_t step = frame - m_previousFrame;
        // Dividing by the step keeps lost frames from lengthening the period: stamps 0.03 s apart
        // over a step of 3 give 0.01 s.
        if (frame > m_previousFrame && step <= lateWindow && timestamp > m_previousTimestamp)
            m_periodsS.push_back((timestamp - m_previousTimestamp) / double(step));
    }
    m_havePrevious = true;
    m_previousArrivalUs = arrivalUs;
    m_previousFrame = frame;
    // Updated even for an unstamped frame, storing its negative stamp so the next pair is skipped.
    m_previousTimestamp = timestamp;

    // A repeated frame would count its targets twice.
    if (countFrame(frame) == RepeatedFrame)
        return;
    ++m_frames;
    // Without a time stamp, the arrival time in seconds serves as the clock for the still
    // stretches.
    addTargets(stamped ? timestamp : double(arrivalUs) / 1e6);
}

hxStreamCheck::Arrival hxStreamCheck::countFrame(uint32_t frame)
{
    if (m_seen.empty()) {
        // Slot i holds a number that cannot map to it: nothing seen yet.
        m_seen.resize(lateWindow);
        // i + 1 modulo lateWindow is never i, including 4095 whose 4096 falls in slot 0, so no
        // frame matches an untouched slot.
        for (uint32_t i = 0; i < lateWindow; ++i)
            m_seen[i] = i + 1;
    }
    // Frames lateWindow apart share a slot; the new-run test keeps every frame reaching the slot
    // comparison within lateWindow of m_highest.
    uint32_t& slot = m_seen[frame % lateWindow];
    // A new run starts on the first frame, on a jump forward of more than maxGap (1000 then 200000
    // counts no loss) or on a step back of lateWindow or more; the counts carry over, only
    // m_runFirst and m_highest restart.
    const bool newRun = !m_inRun || (frame > m_highest && frame - m_highest > maxGap)
                        || (frame < m_highest && m_highest - frame >= lateWindow);
    if (newRun) {
        m_inRun = true;
        m_runFirst = frame;
        m_highest = frame;
        slot = frame;
        return NewFrame;
    }
    if (frame > m_highest) {
        // Every skipped number is counted lost for now: m_highest 10 then frame 13 adds 2.
        m_lost += frame - m_highest - 1;
        m_highest = frame;
        slot = frame;
        return NewFrame;
    }
    if (slot == frame) {
        ++m_repeated;
        return RepeatedFrame;
    }
    // Late: it was counted lost when a newer one came, unless it is older
    // than the first frame of the run.
    ++m_outOfOrder;
    if (frame > m_runFirst)
        --m_lost;
    // Marking the slot makes a second copy of this late frame count as repeated.
    slot = frame;
    return LateFrame;
}

void hxStreamCheck::addTargets(double timeS)
{
    const hxNVFrame& f = m_frame;
    for (int i = 0; i < f.getNbBody(); ++i) {
        const unsigned long id = f.getBodyIDByIndex(i);
        const hxVector position = f.getBodyPosition(id);
        see(BodyKind, quint32(id), -1, timeS, &position);
    }
    // Skyrods, tools and markers are only counted as seen; only bodies and finger tips give
    // positions for noise.
    for (int i = 0; i < f.getNbSkyrod(); ++i)
        see(SkyrodKind, quint32(f.getSkyrodIDByIndex(i)), -1, timeS, nullptr);
    for (int i = 0; i < f.getNbMeaTool(); ++i)
        see(ToolKind, quint32(f.getMeaToolIDByIndex(i)), -1, timeS, nullptr);
    for (int i = 0; i < f.getNbMarker(); ++i)
        see(MarkerKind, quint32(f.getMarkerIDByIndex(i)), -1, timeS, nullptr);
    for (int i = 0; i < f.getNbHand(); ++i) {
        const unsigned long id = f.getHandIDByIndex(i);
        // The hand itself is counted under finger -1 without a position; its tips carry the
        // positions.
        see(HandKind, quint32(id), -1, timeS, nullptr);
        const hxMatrix orientation = f.getHandOrientation(id);
        const hxVector origin = f.getHandPosition(id);
        const int fingers = std::min(f.getNbFinger(id), int(hxNVFrame::maxFinger));
        for (int finger = 0; finger < fingers; ++finger) {
            // Tips are turned by the hand's orientation and then moved by its position, giving
            // room coordinates.
            hxVector tip = orientation * f.getFingerTipPosition(id, unsigned(finger));
            tip += origin;
            see(HandKind, quint32(id), finger, timeS, &tip);
        }
    }
}

void hxStreamCheck::see(int kind, quint32 id, int finger, double timeS, const hxVector* position)
{
    // operator[] creates the track the first time a key appears, so frames counts only the frames
    // that held it.
    Track& track = m_tracks[Key{kind, id, finger}];
    ++track.frames;
    if (position)
        track.addPosition(timeS, *position);
}

double hxStreamCheck::periodS() const
{
    // Median of the per-frame periods; 0 when no pair of stamped frames qualified, which leaves
    // serverRateHz at 0.
    return quantile(m_periodsS, 0.5);
}

// Assigning a fresh object resets every member, including m_seen, which countFrame refills on its
// next call.
void hxStreamCheck::clear()
{
    *this = hxStreamCheck();
}

hxStreamCheck::Figures hxStreamCheck::figures() const
{
    Figures out;
    out.datagrams = m_datagrams;
    out.undecodable = m_undecodable;
    // Duration and rate span first to last arrival: 101 datagrams over 1 s give 100 Hz, as there
    // are 100 intervals.
    out.durationS = double(m_lastArrivalUs - m_firstArrivalUs) / 1e6;
    if (m_datagrams > 1 && out.durationS > 0.0)
        out.rateHz = double(m_datagrams - 1) / out.durationS;
    const double period = periodS();
    if (period > 0.0)
        out.serverRateHz = 1.0 / period;
    out.lostFrames = m_lost;
    // Numbered frames are those received once plus those lost: 990 received and 10 lost give 1 %.
    const qint64 numbered = m_lost + m_frames;
    out.lossPercent = numbered > 0 ? 100.0 * double(m_lost) / double(numbered) : 0.0;
    out.repeatedFrames = m_repeated;
    out.outOfOrderFrames = m_outOfOrder;
    out.intervalMs = spreadOf(m_intervalsMs);
    out.jitterSdMs = spreadOf(m_jitterMs).sd;
    std::vector<double> jitterSize(m_jitterMs.size());
    // The p99 is taken on the size of the jitter, so early and late arrivals count alike.
    std::transform(m_jitterMs.begin(), m_jitterMs.end(), jitterSize.begin(), [](double v) { return std::fabs(v); });
    out.jitterP99Ms = quantile(jitterSize, 0.99);

    // Finger tips join the hand they belong to, which the map orders
    // right before them.
    for (const auto& entry : m_tracks) {
        const Key& key = entry.first;
        const Track& track = entry.second;
        // A tip joins the last target appended, which the key order makes its hand; the hand's
        // noiseMm starts at -1 because the hand has no positions, so it becomes the largest tip
        // noise and stays -1 only if every tip does.
        if (key.finger >= 0) {
            Target& hand = out.targets.last();
            const double noise = track.noiseMm();
            hand.tipNoiseMm.append(noise);
            hand.noiseMm = std::max(hand.noiseMm, noise);
            continue;
        }
        Target target;
        target.kind = QLatin1String(kindNames[key.kind]);
        target.id = key.id;
        // Share of decoded, non-repeated frames that held the target: 950 of 1000 gives 0.95, just
        // meeting minSeenShare.
        target.seenShare = m_frames > 0 ? double(track.frames) / double(m_frames) : 0.0;
        target.noiseMm = track.noiseMm();
        out.targets.append(target);
    }

    // With nothing received there are no lines and the verdict stays Unknown.
    if (m_datagrams == 0) {
        out.verdict = Unknown;
        return out;
    }
    const bool rated = out.serverRateHz > 0.0;
    // periodMs is 0 without a server rate; the lines that need it are then judged Unknown rather
    // than Poor.
    const double periodMs = rated ? 1000.0 / out.serverRateHz : 0.0;
    QVector<Line>& lines = out.lines;
    lines.append({QStringLiteral("Datagrams received"),
                  QStringLiteral("%1 in %2 s").arg(m_datagrams).arg(number(out.durationS, 2)), QString(), Unknown});
    lines.append({QStringLiteral("Undecodable datagrams"), QString::number(m_undecodable),
                  QStringLiteral("none (every datagram must read as measurement text)"), judge(true, m_undecodable == 0)});
    // An unknown server rate is itself judged Poor, since every period-based check then goes
    // unjudged.
    lines.append({QStringLiteral("Server frame rate"),
                  rated ? QStringLiteral("%1 Hz").arg(number(out.serverRateHz, 1)) : QStringLiteral("unknown"),
                  QStringLiteral("known from the server's time stamps"), judge(true, rated)});
    // With a server rate of 100 Hz, an arrival rate from 95 to 105 Hz passes.
    lines.append({QStringLiteral("Arrival rate"), QStringLiteral("%1 Hz").arg(number(out.rateHz, 1)),
                  QStringLiteral("within %1 % of the server's frame rate (every frame arrives)").arg(rateTolerance * 100.0),
                  judge(rated, std::fabs(out.rateHz - out.serverRateHz) <= rateTolerance * out.serverRateHz)});
    lines.append({QStringLiteral("Lost frames"),
                  QStringLiteral("%1 (%2 %)").arg(m_lost).arg(number(out.lossPercent, 2)),
                  QStringLiteral("0 % (a local network loses no datagram)"), judge(true, m_lost == 0)});
    lines.append({QStringLiteral("Repeated frames"), QString::number(m_repeated),
                  QStringLiteral("none (the server numbers each frame once)"), judge(true, m_repeated == 0)});
    lines.append({QStringLiteral("Out-of-order frames"), QString::number(m_outOfOrder),
                  QStringLiteral("none (one network path keeps the order)"), judge(true, m_outOfOrder == 0)});
    lines.append({QStringLiteral("Arrival interval"),
                  QStringLiteral("mean %1 ms, sd %2 ms").arg(number(out.intervalMs.mean, 2), number(out.intervalMs.sd, 2)),
                  QString(), Unknown});
    lines.append({QStringLiteral("Arrival interval p99"), QStringLiteral("%1 ms").arg(number(out.intervalMs.p99, 2)),
                  QStringLiteral("< %1x the server's frame period (%2 ms)")
                      .arg(maxIntervalP99Periods)
                      .arg(number(maxIntervalP99Periods * periodMs, 2)),
                  judge(rated && m_intervalsMs.size() > 0, out.intervalMs.p99 < maxIntervalP99Periods * periodMs)});
    // Judged only once at least one interval exists, since a single datagram has no gap.
    lines.append({QStringLiteral("Longest gap"), QStringLiteral("%1 ms").arg(number(out.intervalMs.max, 2)),
                  QStringLiteral("< %1 ms (a stall the eye notices)").arg(maxGapMs),
                  judge(!m_intervalsMs.empty(), out.intervalMs.max < maxGapMs)});
    lines.append({QStringLiteral("Transport jitter"),
                  QStringLiteral("sd %1 ms, p99 %2 ms").arg(number(out.jitterSdMs, 2), number(out.jitterP99Ms, 2)),
                  QStringLiteral("p99 < %1 of the server's frame period (%2 ms): frames keep their timing")
                      .arg(maxJitterP99Periods)
                      .arg(number(maxJitterP99Periods * periodMs, 2)),
                  judge(rated && !m_jitterMs.empty(), out.jitterP99Ms < maxJitterP99Periods * periodMs)});
    for (const Target& target : qAsConst(out.targets)) {
        const QString name = QStringLiteral("%1 %2").arg(target.kind).arg(target.id);
        lines.append({name + QStringLiteral(" seen"), QStringLiteral("%1 % of frames").arg(number(100.0 * target.seenShare, 1)),
                      QStringLiteral(">= %1 % (a target in view stays tracked)").arg(minSeenShare * 100.0),
                      judge(true, target.seenShare >= minSeenShare)});
        // Only bodies and hands get noise lines, a hand one per finger tip.
        const bool noisy = target.kind == QLatin1String("body") || target.kind == QLatin1String("hand");
        if (!noisy)
            continue;
        const QString threshold =
            QStringLiteral("< %1 mm held still (typical optical tracking)").arg(maxNoiseMm);
        const auto noiseText = [](double noise) {
            return noise < 0.0 ? QStringLiteral("never held still") : QStringLiteral("%1 mm").arg(number(noise, 3));
        };
        if (target.kind == QLatin1String("body")) {
            lines.append({name + QStringLiteral(" static noise"), noiseText(target.noiseMm), threshold,
                          judge(target.noiseMm >= 0.0, target.noiseMm < maxNoiseMm)});
            continue;
        }
        for (int finger = 0; finger < target.tipNoiseMm.size(); ++finger) {
            const double noise = target.tipNoiseMm.at(finger);
            lines.append({name + QStringLiteral(" finger %1 tip static noise").arg(finger), noiseText(noise), threshold,
                          judge(noise >= 0.0, noise < maxNoiseMm)});
        }
    }
    // Lines judged Unknown neither pass nor fail; any Poor line makes the whole report Poor.
    const bool poor = std::any_of(lines.begin(), lines.end(), [](const Line& line) { return line.verdict == Poor; });
    out.verdict = poor ? Poor : Good;
    return out;
}

QString hxStreamCheck::verdictName(Verdict verdict)
{
    switch (verdict) {
    case Good:
        return QStringLiteral("good");
    case Poor:
        return QStringLiteral("poor");
    case Unknown:
        break;
    }
    // Unknown falls through to "no data".
    return QStringLiteral("no data");
}

QString hxStreamCheck::toText(const Figures& figures)
{
    // The label column fits the longest label plus its colon; a negative field width in
    // QString::arg left-aligns.
    int width = 0;
    for (const Line& line : figures.lines)
        width = std::max(width, line.label.size());
    QString text;
    for (const Line& line : figures.lines) {
        QString row = QStringLiteral("%1  %2").arg(line.label + QLatin1Char(':'), -(width + 1)).arg(line.value);
        // Figures with neither verdict nor threshold print as label and value alone; the others
        // are padded to width + 30 characters before the verdict, shown as n/a when Unknown, and
        // the threshold.
        if (line.verdict != Unknown || !line.threshold.isEmpty()) {
            const QString verdict = line.verdict == Unknown ? QStringLiteral("n/a") : verdictName(line.verdict);
            row = QStringLiteral("%1  [%2] %3").arg(row, -(width + 30)).arg(verdict, line.threshold);
        }
        text += row + QLatin1Char('\n');
    }
    text += QStringLiteral("Overall: %1\n").arg(verdictName(figures.verdict));
    return text;
}

QByteArray hxStreamCheck::toJson(const Figures& figures)
{
    // Negative values mean unknown and become JSON null.
    const auto orNull = [](double value) { return value >= 0.0 ? QJsonValue(value) : QJsonValue(); };
    QJsonArray targets;
    for (const Target& target : figures.targets) {
        QJsonObject object{{QStringLiteral("kind"), target.kind},
                           {QStringLiteral("id"), qint64(target.id)},
                           {QStringLiteral("seen"), target.seenShare},
                           {QStringLiteral("noise_mm"), orNull(target.noiseMm)}};
        if (target.kind == QLatin1String("hand")) {
            QJsonArray tips;
            for (double noise : target.tipNoiseMm)
                tips.append(orNull(noise));
            object.insert(QStringLiteral("tips_noise_mm"), tips);
        }
        targets.append(object);
    }
    QJsonArray checks;
    for (const Line& line : figures.lines) {
        checks.append(QJsonObject{{QStringLiteral("figure"), line.label},
                                  {QStringLiteral("value"), line.value},
                                  {QStringLiteral("threshold"), line.threshold},
                                  {QStringLiteral("verdict"), line.verdict == Unknown ? QJsonValue()
                                                                                       : verdictName(line.verdict)}});
    }
    const QJsonObject object{
        {QStringLiteral("datagrams"), figures.datagrams},
        {QStringLiteral("undecodable"), figures.undecodable},
        {QStringLiteral("duration_s"), figures.durationS},
        {QStringLiteral("rate_hz"), figures.rateHz},
        {QStringLiteral("server_rate_hz"), figures.serverRateHz > 0.0 ? QJsonValue(figures.serverRateHz) : QJsonValue()},
        {QStringLiteral("lost_frames"), figures.lostFrames},
        {QStringLiteral("loss_percent"), figures.lossPercent},
        {QStringLiteral("repeated_frames"), figures.repeatedFrames},
        {QStringLiteral("out_of_order_frames"), figures.outOfOrderFrames},
        {QStringLiteral("interval_ms"), QJsonObject{{QStringLiteral("mean"), figures.intervalMs.mean},
                                                    {QStringLiteral("sd"), figures.intervalMs.sd},
                                                    {QStringLiteral("p99"), figures.intervalMs.p99},
                                                    {QStringLiteral("max"), figures.intervalMs.max}}},
        {QStringLiteral("jitter_ms"), QJsonObject{{QStringLiteral("sd"), figures.jitterSdMs},
                                                  {QStringLiteral("p99"), figures.jitterP99Ms}}},
        {QStringLiteral("targets"), targets},
        {QStringLiteral("checks"), checks},
        {QStringLiteral("verdict"), verdictName(figures.verdict)},
    };
    // Compact with a trailing newline, so each report is one line of output.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}
