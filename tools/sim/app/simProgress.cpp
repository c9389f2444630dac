/*
 * Reports on standard error how many datagrams a command has handled. count records the running
 * total and, once the first two seconds have passed, prints the total and the rate since the last
 * report at most once a second. On a terminal the report overwrites itself on one line; otherwise
 * a line is written at most every ten seconds. finish prints a summary whose rate is measured
 * between the first and the last counted datagram, clearing any open progress line first.
 */
#include "simProgress.h"

#include <cstdio>
#include <unistd.h>

namespace {

constexpr std::chrono::seconds reportInterval(1);
constexpr std::chrono::seconds lineInterval(10);
// Short runs end before the first report: they only print the summary.
constexpr std::chrono::seconds quietStart(2);

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

} // namespace

simProgress::simProgress(const QString& verb)
    : m_verb(verb)
    , m_terminal(isatty(STDERR_FILENO) == 1)
    , m_start(Clock::now())
    , m_lastReport(m_start)
    , m_lastLine(m_start)
{
}

void simProgress::count(qint64 total)
{
    const Clock::time_point now = Clock::now();
    // This runs on every call made while the stored total is still 0, so m_first settles at the
    // first call that stores a nonzero total.
    if (m_total == 0)
        m_first = now;
    m_last = now;
    m_total = total;
    if (now - m_lastReport < reportInterval || now - m_start < quietStart)
        return;
    // Rate since the previous report: 1500 more datagrams over 1.5 s gives 1000.0 per second. The
    // interval is at least a second here, so it is never zero.
    const double rate = double(total - m_totalAtLastReport) / seconds(now - m_lastReport);
    m_lastReport = now;
    m_totalAtLastReport = total;
    const QByteArray line = QStringLiteral("%1 %2 datagrams, %3 per second")
                                .arg(m_verb)
                                .arg(total)
                                .arg(rate, 0, 'f', 1)
                                .toLocal8Bit();
    if (m_terminal) {
        // \r returns to the start of the line and \033[K clears the rest, so a shorter report
        // leaves no tail of the old one.
        std::fprintf(stderr, "\r%s\033[K", line.constData());
        m_lineOpen = true;
    } else if (now - m_lastLine >= lineInterval) {
        std::fprintf(stderr, "%s\n", line.constData());
        m_lastLine = now;
    }
    std::fflush(stderr);
}

void simProgress::finish()
{
    // The rate over the intervals between the first and the last datagram.
    const double elapsed = m_total > 0 ? seconds(m_last - m_first) : 0.0;
    QString line = QStringLiteral("%1 %2 %3").arg(m_verb).arg(m_total).arg(m_total == 1 ? "datagram" : "datagrams");
    // m_total datagrams span m_total - 1 intervals, so 101 datagrams over 2 s give 50.0 per
    // second. A single datagram gets no rate.
    if (m_total > 1 && elapsed > 0.0)
        line += QStringLiteral(" in %1 s (%2 per second)")
                    .arg(elapsed, 0, 'f', 2)
                    .arg(double(m_total - 1) / elapsed, 0, 'f', 1);
    // Clears an in-place progress line so that the summary replaces it rather than following it.
    std::fprintf(stderr, "%s%s\n", m_lineOpen ? "\r\033[K" : "", line.toLocal8Bit().constData());
    std::fflush(stderr);
    m_lineOpen = false;
}
