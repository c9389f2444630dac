// The send command's options that impair the stream on purpose (--drop,
// --jitter, --still), each checked against the bounds of simImpairment.
#ifndef SIMIMPAIRMENTOPTIONS_H
#define SIMIMPAIRMENTOPTIONS_H

#include <QCommandLineOption>
#include <QList>

class simCommandLine;
class simImpairment;

class simImpairmentOptions
{
public:
    simImpairmentOptions();

    QList<QCommandLineOption> options() const { return {m_drop, m_jitter, m_still}; }
    // Fills `impairment` from the parsed options; on a value out of bounds
    // reports a usage error and returns false.
    bool read(simCommandLine& line, simImpairment* impairment) const;

private:
    QCommandLineOption m_drop;
    QCommandLineOption m_jitter;
    QCommandLineOption m_still;
};

#endif // SIMIMPAIRMENTOPTIONS_H
