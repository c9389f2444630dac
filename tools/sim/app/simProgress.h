// The progress line of a long run on standard error: datagrams so far and
// the rate achieved over the last second, refreshed once a second (in place
// on a terminal, as a new line every ten seconds otherwise), and a summary
// at the end.
#ifndef SIMPROGRESS_H
#define SIMPROGRESS_H

#include <QString>

#include <chrono>

class simProgress
{
public:
    // `verb` says what happens to the datagrams: "sent", "recorded", ...
    explicit simProgress(const QString& verb);

    void count(qint64 total);
    void finish();

private:
    using Clock = std::chrono::steady_clock;

    QString m_verb;
    bool m_terminal;
    bool m_lineOpen = false;
    Clock::time_point m_start;
    Clock::time_point m_lastReport;
    Clock::time_point m_lastLine;
    Clock::time_point m_first;
    Clock::time_point m_last;
    qint64 m_total = 0;
    qint64 m_totalAtLastReport = 0;
};

#endif // SIMPROGRESS_H
