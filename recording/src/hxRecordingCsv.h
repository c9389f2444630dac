// Turns a recording of measurement datagrams into a CSV table for analysis
// elsewhere, one row per tracked item per datagram (long format):
//
//   time_s,frame,server_time_s,kind,id,part,x_mm,y_mm,z_mm,qx,qy,qz,qw,quality
//
// time_s is the datagram's arrival time in seconds from the recording's
// start, frame and server_time_s its frame counter and time stamp (empty
// when the datagram has none). kind is hand, body, skyrod, tool or marker;
// part is palm or tip1 to tip5 for a hand (the finger's place in the
// datagram), marker for a single marker and pose for the others. Positions
// are in room coordinates in millimetres, orientations unit quaternions with
// w >= 0 (empty for markers); finger tips, which the datagram gives in the
// hand's frame, are carried into the room with the hand's pose, and their
// rows carry the hand's quality. Within a datagram the hands come first,
// then the bodies, Skyrods, tools and markers, each in datagram order.
//
// Items the viewer does not show are left out: a pose holding a NaN or an
// infinity (for a hand, also one of its fingers), and a Skyrod or tool of
// quality -1. A datagram that does not decode gives no row and is counted.
//
// Numbers never depend on the process's locale: a decimal point, no group
// separators, and the fewest digits that give back the same single-precision
// value (the datagram's own precision); arrival times are exact.
//
// Threads: an object belongs to one thread at a time; the static functions
// keep no state and call their progress callback in the calling thread.
#ifndef HXRECORDINGCSV_H
#define HXRECORDINGCSV_H

#include "hxRecording.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class QIODevice;
struct hxRecordingCsvRecords;

class hxRecordingCsv
{
public:
    // The first line of every table, with its line feed.
    static const QByteArray header;

    // What an export did.
    struct Summary
    {
        qint64 datagrams = 0;
        qint64 rows = 0;
        // Datagrams that do not decode.
        qint64 skipped = 0;
    };

    // Told the work done so far and the whole work (reading the recording,
    // then converting its datagrams); returning false cancels.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    hxRecordingCsv();
    ~hxRecordingCsv();
    hxRecordingCsv(const hxRecordingCsv&) = delete;
    hxRecordingCsv& operator=(const hxRecordingCsv&) = delete;

    // Appends the rows of one datagram that arrived `timeUs` after the
    // recording's start and returns how many. A datagram that does not
    // decode appends nothing and gives -1.
    int appendRows(qint64 timeUs, const QByteArray& datagram, QByteArray* out);

    // Reads the recording and writes its table to `out`, which is open for
    // writing; messages call it `outputName`. On failure `error` says why
    // (empty when cancelled); `note` (if given) tells of a recording cut
    // short, as hxRecording::read() does.
    static bool exportRecording(const QString& recordingPath, QIODevice* out, const QString& outputName,
                                Summary* summary, QString* error, QString* note = nullptr,
                                const Progress& progress = Progress());
    // The same into a file, which appears whole or not at all: a failed or
    // cancelled export leaves an existing file as it was.
    static bool exportRecording(const QString& recordingPath, const QString& csvPath, Summary* summary,
                                QString* error, QString* note = nullptr, const Progress& progress = Progress());

private:
    // Where the decoder writes; large, so it lives on the heap.
    std::unique_ptr<hxRecordingCsvRecords> m_records;
};

#endif // HXRECORDINGCSV_H
