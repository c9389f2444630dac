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
    m_total = total;
    const Clock::time_point now = Clock::now();
    if (now - m_lastReport < reportInterval || now - m_start < quietStart)
        return;
    const double rate = double(total - m_totalAtLastReport) / seconds(now - m_lastReport);
    m_lastReport = now;
    m_totalAtLastReport = total;
    const QByteArray line = QStringLiteral("%1 %2 datagrams, %3 per second")
                                .arg(m_verb)
                                .arg(total)
                                .arg(rate, 0, 'f', 1)
                                .toLocal8Bit();
    if (m_terminal) {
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
    const double elapsed = seconds(Clock::now() - m_start);
    const QByteArray line = QStringLiteral("%1 %2 datagrams in %3 s (%4 per second)")
                                .arg(m_verb)
                                .arg(m_total)
                                .arg(elapsed, 0, 'f', 1)
                                .arg(elapsed > 0.0 ? double(m_total) / elapsed : 0.0, 0, 'f', 1)
                                .toLocal8Bit();
    std::fprintf(stderr, "%s%s\n", m_lineOpen ? "\r\033[K" : "", line.constData());
    std::fflush(stderr);
    m_lineOpen = false;
}
