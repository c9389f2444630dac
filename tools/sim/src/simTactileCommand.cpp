/*
 * Checks one tactile feedback datagram in a fixed order and stops at the first fault, returning
 * its description. The byte framing is checked first, then a "tfb <count>" head is matched and the
 * text is walked group by group with a pattern anchored where the previous group ended. Each group
 * is converted and appended before its values are range-checked, so a rejected command still holds
 * every group read up to and including the faulty one. The announced count is compared only once
 * the whole text has been consumed.
 */
#include "simTactileCommand.h"

#include <QRegularExpression>

#include <cmath>

namespace {

bool inUnitRange(double v)
{
    // Both ends are inclusive, so exactly 0 and exactly 1 are accepted.
    return v >= 0.0 && v <= 1.0;
}

} // namespace

QString simTactileCommand::check(const QByteArray& datagram, simTactileCommand* command)
{
    // Cleared first so that a command object passed in again does not keep the groups of an
    // earlier datagram.
    command->groups.clear();
    const int zero = datagram.indexOf('\0');
    // Text is set before any check, so even a rejected datagram can be printed; without a zero
    // byte the whole datagram is taken as text.
    command->text = QString::fromLatin1(zero < 0 ? datagram : datagram.left(zero));
    // Checked before the zero byte, so an empty datagram reports "empty datagram" and not "no
    // terminating zero byte".
    if (datagram.isEmpty())
        return QStringLiteral("empty datagram");
    if (zero < 0)
        return QStringLiteral("no terminating zero byte");
    // The zero must be the last byte: "tfb 1 [...]" followed by a zero and then any further byte
    // fails here.
    if (zero != datagram.size() - 1)
        return QStringLiteral("bytes after the terminating zero byte");

    static const QRegularExpression head(QStringLiteral("^tfb (\\d+)"));
    // Accepts forms such as "1", "1.", ".5", "-0.37" and "1e-2", but no leading "+" and no capital
    // "E".
    static const QString real = QStringLiteral("(-?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:e[+-]?\\d+)?)");
    // The \G anchor makes each group start exactly where the previous one ended, each preceded by
    // exactly one space, so no stray text between groups can be skipped over.
    static const QRegularExpression group(QStringLiteral("\\G \\[(-?\\d+) (-?\\d+) %1 %1\\]").arg(real));

    const QRegularExpressionMatch h = head.match(command->text);
    if (!h.hasMatch())
        return QStringLiteral("does not start with \"tfb <count>\"");
    bool countOk = false;
    // toInt also fails when the digits overflow int, which is reported through the same message as
    // a count of 0.
    const int count = h.captured(1).toInt(&countOk);
    if (!countOk || count < 1)
        return QStringLiteral("the count must be 1 or more");

    // A text ending right after the count leaves the loop unentered, and the count check below
    // then reports zero groups held.
    int pos = h.capturedEnd();
    while (pos < command->text.size()) {
        const QRegularExpressionMatch g = group.match(command->text, pos);
        if (!g.hasMatch())
            return QStringLiteral("group %1 is not \" [<hand> <finger> <strength> <strength>]\"")
                .arg(command->groups.size() + 1);
        Group item;
        bool ok[4] = {false, false, false, false};
        item.hand = g.captured(1).toLongLong(&ok[0]);
        item.finger = g.captured(2).toInt(&ok[1]);
        item.strength = g.captured(3).toDouble(&ok[2]);
        item.globalStrength = g.captured(4).toDouble(&ok[3]);
        // Appended before the range checks, so a group that fails one of them is still kept in the
        // command.
        command->groups.append(item);
        const int n = command->groups.size();
        if (!ok[0] || !ok[1] || !ok[2] || !ok[3])
            return QStringLiteral("group %1 holds an unreadable number").arg(n);
        if (item.hand < 0)
            return QStringLiteral("group %1: negative hand ID").arg(n);
        if (item.finger < 0 || item.finger > 4)
            return QStringLiteral("group %1: finger %2 is not 0 to 4").arg(n).arg(item.finger);
        // Strictly increasing, so a finger repeated in the next group (1 then 1) is rejected, just
        // as 2 then 1 is.
        if (n > 1 && item.finger <= command->groups.at(n - 2).finger)
            return QStringLiteral("group %1: fingers not in increasing order").arg(n);
        if (!inUnitRange(item.strength))
            return QStringLiteral("group %1: strength %2 is not 0 to 1").arg(n).arg(g.captured(3));
        // Tolerates binary rounding: 0.37 gives 37.000000000000004, 0.000000000000004 off a whole
        // step, and passes; 0.375 gives 37.5, half a step off, and fails.
        if (std::fabs(item.strength * 100.0 - std::round(item.strength * 100.0)) > 1e-4)
            return QStringLiteral("group %1: strength %2 is not a step of 0.01").arg(n).arg(g.captured(3));
        if (!inUnitRange(item.globalStrength))
            return QStringLiteral("group %1: global strength %2 is not 0 to 1").arg(n).arg(g.captured(4));
        pos = g.capturedEnd();
    }
    // Checked only after all groups are parsed, so "tfb 3" followed by two valid groups reports
    // "announces 3 groups but holds 2".
    if (command->groups.size() != count)
        return QStringLiteral("announces %1 groups but holds %2").arg(count).arg(command->groups.size());
    return QString();
}
