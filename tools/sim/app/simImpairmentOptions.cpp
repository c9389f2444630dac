/*
 * Declares the --drop, --jitter and --still options with bounds taken from simImpairment, and read
 * checks each value with boundedValue, writing it into the given simImpairment. --drop and
 * --jitter default to 0 and are always read. --still has no default and is read only when given,
 * so otherwise its field is left as it was.
 */
#include "simImpairmentOptions.h"

#include "simCommandLine.h"

#include <simImpairment.h>

namespace {

// The option's value from 0 to `maximum`, or a usage error.
bool boundedValue(simCommandLine& line, const QCommandLineOption& option, double maximum, double* value)
{
    const QString text = line.parser().value(option);
    bool ok = false;
    *value = text.toDouble(&ok);
    // Both bounds are inclusive: --drop 0 and --drop at maxDropShare pass, while a negative or
    // non-numeric text fails.
    if (ok && *value >= 0.0 && *value <= maximum)
        return true;
    line.usageError(
        QStringLiteral("--%1 wants a number from 0 to %2, not \"%3\"").arg(option.names().last()).arg(maximum).arg(text));
    return false;
}

} // namespace

simImpairmentOptions::simImpairmentOptions()
    : m_drop(QStringLiteral("drop"),
             QStringLiteral("Share of frames left unsent, as lost on the way (0 to %1).").arg(simImpairment::maxDropShare),
             QStringLiteral("share"), QStringLiteral("0"))
    , m_jitter(QStringLiteral("jitter"),
               QStringLiteral("Sends each frame up to this many milliseconds late, at random (0 to %1).")
                   .arg(simImpairment::maxJitterMs),
               QStringLiteral("ms"), QStringLiteral("0"))
    , m_still(QStringLiteral("still"),
              QStringLiteral("Holds the scene still at its start, hands and bodies trembling with this standard "
                             "deviation in millimetres per axis (0 to %1).")
                  .arg(simImpairment::maxStillNoiseMm),
              QStringLiteral("noise_mm"))
{
}

bool simImpairmentOptions::read(simCommandLine& line, simImpairment* impairment) const
{
    // Short-circuiting stops at the first bad value, so at most one usage error is printed.
    if (!boundedValue(line, m_drop, simImpairment::maxDropShare, &impairment->dropShare)
        || !boundedValue(line, m_jitter, simImpairment::maxJitterMs, &impairment->jitterMs))
        return false;
    // An unset --still has no default value to parse, so it is skipped here rather than reported
    // as an error.
    if (!line.parser().isSet(m_still))
        return true;
    return boundedValue(line, m_still, simImpairment::maxStillNoiseMm, &impairment->stillNoiseMm);
}
