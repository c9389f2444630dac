// A recording of measurement datagrams with their arrival times, and its
// file format, shared by the simulator's record and replay commands and the
// viewer.
//
// The file starts with the line "chirolux-sim recording 1". Each datagram
// follows as a header line "<time> <length>", then exactly <length> bytes of
// the datagram as received, then a line feed. <time> is the arrival time in
// microseconds after the first datagram (so the first is 0, and times never
// decrease), <length> the datagram's size in bytes (at most 65507); both are
// plain decimal numbers separated by one blank. The datagrams are stored
// unchanged, so a file holding text datagrams reads as text.
//
// A recorder that is killed leaves a file that ends inside its last
// datagram: reading skips that datagram and says so, and keeps the others.
//
// Threads: every function is static and keeps no state, so any thread may
// call it; read()'s progress callback runs in the thread that reads.
#ifndef HXRECORDING_H
#define HXRECORDING_H

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>

#include <functional>

class QIODevice;

struct hxRecordedDatagram
{
    qint64 timeUs = 0; // after the first datagram
    QByteArray data;
};

class hxRecording
{
public:
    static const QByteArray header;
    static constexpr int maxDatagramSize = 65507;
    // A recording is read into memory whole; these bound what a file that
    // only claims to be one can make the reader hold.
    static constexpr qint64 maxFileSize = qint64(1) << 30;
    static constexpr int maxDatagrams = 10000000;

    // Told the bytes read so far and the file's size while a file is read;
    // returning false cancels the reading.
    using Progress = std::function<bool(qint64 bytesRead, qint64 fileSize)>;

    // Whether the file can be read as a recording without blocking or
    // holding more than the limits allow: a readable regular file (no FIFO
    // or device, whose opening could wait for ever) of at most maxFileSize
    // bytes. On false, `error` names the file and says why.
    static bool checkFile(const QString& path, QString* error);
    // Reads a whole recording, datagram by datagram, so that a file that
    // only begins like a recording is refused at its first wrong datagram
    // and memory grows with what the file really holds. On failure returns
    // false and says why in `error`, naming the file (and the datagram).
    // When the file ends inside its last datagram, that datagram is left out
    // and `note` (if given) says so; otherwise `note` is cleared.
    static bool read(const QString& path, QVector<hxRecordedDatagram>* datagrams, QString* error,
                     QString* note = nullptr, const Progress& progress = Progress());
    // The same for the content of a file, without the file's name.
    static bool parse(const QByteArray& content, QVector<hxRecordedDatagram>* datagrams, QString* error,
                      QString* note = nullptr);
    // One datagram as the file stores it.
    static QByteArray record(qint64 timeUs, const QByteArray& datagram);
    static void appendRecord(QByteArray* text, qint64 timeUs, const QByteArray& datagram);

private:
    static bool parseDevice(QIODevice& device, QVector<hxRecordedDatagram>* datagrams, QString* error,
                            QString* note, const Progress& progress);
};

// Writes a recording as datagrams arrive. append() flushes every datagram to
// the file at once, so an interrupted recorder leaves a readable file; a
// batch of appendUnflushed() calls goes out in one write at its flush().
class hxRecordingWriter
{
public:
    // Creates or truncates the file and writes the header.
    bool open(const QString& path, QString* error);
    // `arrivalUs` is any monotonic time in microseconds; the file stores it
    // relative to the first datagram. A time before the previous one (two
    // threads' arrivals queued out of order) is stored as the previous one,
    // so that the file stays readable.
    bool append(qint64 arrivalUs, const QByteArray& datagram, QString* error);
    // Appends without flushing; flush() ends a batch of them.
    bool appendUnflushed(qint64 arrivalUs, const QByteArray& datagram, QString* error);
    bool flush(QString* error);
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    int count() const { return m_count; }
    // Bytes written so far, the header included.
    qint64 size() const { return m_size; }
    // Time of the last datagram after the first one.
    qint64 durationUs() const { return m_lastUs; }

private:
    bool fail(QString* error);

    QFile m_file;
    // Records not yet written; its capacity stays from batch to batch.
    QByteArray m_pending;
    qint64 m_firstUs = 0;
    qint64 m_lastUs = 0;
    qint64 m_size = 0;
    int m_count = 0;
};

#endif // HXRECORDING_H
