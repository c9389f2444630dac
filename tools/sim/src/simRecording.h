// A recording of measurement datagrams with their arrival times, and its
// file format.
//
// The file starts with the line "chirolux-sim recording 1". Each datagram
// follows as a header line "<time> <length>", then exactly <length> bytes of
// the datagram as received, then a line feed. <time> is the arrival time in
// microseconds after the first datagram (so the first is 0, and times never
// decrease), <length> the datagram's size in bytes (at most 65507); both are
// plain decimal numbers separated by one blank. The datagrams are stored
// unchanged, so a file holding text datagrams reads as text.
#ifndef SIMRECORDING_H
#define SIMRECORDING_H

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>

struct simRecordedDatagram
{
    qint64 timeUs = 0; // after the first datagram
    QByteArray data;
};

class simRecording
{
public:
    static const QByteArray header;
    static constexpr int maxDatagramSize = 65507;

    // Reads a whole recording. On failure returns false and says why in
    // `error` (naming the file and the datagram).
    static bool read(const QString& path, QVector<simRecordedDatagram>* datagrams, QString* error);
    static bool parse(const QByteArray& content, QVector<simRecordedDatagram>* datagrams, QString* error);
};

// Writes a recording as datagrams arrive. Every datagram is flushed to the
// file at once, so an interrupted recorder leaves a readable file.
class simRecordingWriter
{
public:
    // Creates or truncates the file and writes the header.
    bool open(const QString& path, QString* error);
    // `arrivalUs` is any monotonic time in microseconds; the file stores it
    // relative to the first datagram.
    bool append(qint64 arrivalUs, const QByteArray& datagram, QString* error);
    void close();
    int count() const { return m_count; }

private:
    bool fail(QString* error);

    QFile m_file;
    qint64 m_firstUs = 0;
    int m_count = 0;
};

#endif // SIMRECORDING_H
