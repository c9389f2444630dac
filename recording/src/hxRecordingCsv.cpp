/*
 * Converts recorded datagrams into rows of a CSV table. appendRows decodes one datagram with
 * norvalib_decode into buffers that are allocated once and reused. It then writes one row per item
 * that passes the filters, and every row of a datagram starts with the same prefix of arrival
 * time, frame and time stamp. exportRecording first reads the whole recording through
 * hxRecording::read, then converts it datagram by datagram into a chunk that goes to the device
 * once it passes about 1 MiB. It reports progress as two halves of twice the file size. The file
 * overload wraps this in a QSaveFile, which is committed on success and cancelled on failure.
 */
#include "hxRecordingCsv.h"

#include "norvalib_p.h"

#include "hxMatrix.h"
#include "hxQuaternion.h"
#include "hxVector.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

// The column order must match the order in which RowWriter writes cells: three prefix cells, kind,
// id, part, three position cells, four quaternion cells, then quality.
const QByteArray hxRecordingCsv::header =
    QByteArrayLiteral("time_s,frame,server_time_s,kind,id,part,x_mm,y_mm,z_mm,qx,qy,qz,qw,quality\n");

namespace {

// Room for as many items of a kind as the largest datagram can hold, so that
// the table drops none: the shortest item text of each kind is its blocks
// with one-digit numbers, such as "[1 1][1 1 1]" for a marker.
constexpr int capacityFor(int shortestItem)
{
    // The added 1 covers the truncating division. For markers, 65507 / 12 is 5458, which gives a
    // capacity of 5459.
    return hxRecording::maxDatagramSize / shortestItem + 1;
}
constexpr int maxBody = capacityFor(37);
constexpr int maxSkyrod = capacityFor(39);
constexpr int maxTool = capacityFor(33);
constexpr int maxMarker = capacityFor(12);
constexpr int maxHand = capacityFor(35);
// Five is the size of the tips table in appendHand, and held() clamps fingerCount to it, so
// tips[f] stays in range.
constexpr int maxFinger = 5;

// Rows are written to the output in pieces of about this size.
constexpr int chunkSize = 1 << 20;

} // namespace

// Every array is sized at construction and never resized, so the pointers that outputs() hands to
// the decoder stay valid for the object's life.
struct hxRecordingCsvRecords
{
    uint32_t frame = 0;
    double timestamp = 0.0;
    int nbodycal = 0;
    int nbody = 0;
    int nskyrod = 0;
    int ntool = 0;
    int nmarker = 0;
    int nhand = 0;
    std::vector<norvalib_body> body = std::vector<norvalib_body>(maxBody);
    std::vector<norvalib_skyrod> skyrod = std::vector<norvalib_skyrod>(maxSkyrod);
    std::vector<norvalib_tool> tool = std::vector<norvalib_tool>(maxTool);
    std::vector<norvalib_marker> marker = std::vector<norvalib_marker>(maxMarker);
    std::vector<norvalib_hand> hand = std::vector<norvalib_hand>(maxHand);

    // Pairs each counter with its array and the array's capacity, so the decoder knows how many
    // items it may store.
    norvalib_outputs outputs()
    {
        return norvalib_outputs{&frame, &timestamp, &nbodycal,
                                &nbody, body.data(), maxBody,
                                &nskyrod, skyrod.data(), maxSkyrod,
                                &ntool, tool.data(), maxTool,
                                &nmarker, marker.data(), maxMarker,
                                &nhand, hand.data(), maxHand};
    }
};

namespace {

// The decoder keeps the count as announced, which may be negative.
int held(int announced, int capacity)
{
    // The result is what the arrays may be read up to. An announced count of -3 gives 0, and 6000
    // markers give 5459.
    return std::clamp(announced, 0, capacity);
}

bool finite(const float* values, int count)
{
    // An empty range counts as finite.
    return std::all_of(values, values + count, [](float v) { return std::isfinite(v); });
}

bool finitePose(const float* position, const float* rotation)
{
    // Markers pass a null rotation because they have only a position.
    return finite(position, 3) && (!rotation || finite(rotation, 9));
}

// The nine reals of a rotation are sent column by column.
hxMatrix rotationMatrix(const float* rotation)
{
    // Starting from the identity leaves the fourth row and column as identity, so the translation
    // can be set later (appendHand). rotation[3] is row 0 of column 1.
    hxMatrix matrix;
    matrix.setIdentity();
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row)
            matrix(row, column) = rotation[3 * column + row];
    }
    return matrix;
}

// Writes the cells of a table, numbers in the fewest digits that read back
// as the same value, whatever the locale.
class RowWriter
{
public:
    explicit RowWriter(QByteArray* out) : m_out(out) {}

    // Arrival time, frame and time stamp: the start of every row of one
    // datagram.
    void setDatagram(qint64 timeUs, uint32_t frame, double timestamp)
    {
        // The prefix is rebuilt for each datagram and then copied in front of each of its rows.
        m_prefix.resize(0);
        appendTime(timeUs);
        appendInteger(m_prefix, frame);
        m_prefix.append(',');
        // appendRows sets the time stamp to NaN before decoding, so a datagram without one leaves
        // server_time_s empty.
        if (!std::isnan(timestamp))
            appendNumber(m_prefix, timestamp);
        m_prefix.append(',');
    }

    void row(const char* kind, uint32_t id, const char* part, const hxVector& position,
             const hxQuaternion* orientation, float quality)
    {
        m_out->append(m_prefix);
        m_out->append(kind);
        m_out->append(',');
        appendInteger(*m_out, id);
        m_out->append(',');
        m_out->append(part);
        for (const double v : {position.x, position.y, position.z}) {
            m_out->append(',');
            // Narrowing to float makes the shortest form match the datagram's single precision:
            // 1.1f widened to double would print as 1.100000023841858, but as a float it prints as
            // 1.1.
            appendNumber(*m_out, float(v));
        }
        if (orientation) {
            for (const double v : {orientation->x, orientation->y, orientation->z, orientation->w}) {
                m_out->append(',');
                appendNumber(*m_out, float(v));
            }
        } else {
            // Four empty cells keep marker rows at the same fourteen columns as the others.
            m_out->append(",,,,");
        }
        m_out->append(',');
        appendNumber(*m_out, quality);
        m_out->append('\n');
        ++m_rows;
    }

    int rows() const { return m_rows; }

private:
    template <typename T>
    static void appendInteger(QByteArray& out, T value)
    {
        char text[24];
        // std::to_chars returns the end of what it wrote, and that end gives the length. 24 chars
        // hold any 64-bit integer with its sign.
        out.append(text, int(std::to_chars(text, text + sizeof text, value).ptr - text));
    }

    template <typename T>
    static void appendNumber(QByteArray& out, T value)
    {
        // Adding zero turns -0 into 0.
        value += T(0);
        char text[32];
        // Without a format argument, to_chars gives the shortest text that reads back as the same
        // value, with a point and no locale.
        out.append(text, int(std::to_chars(text, text + sizeof text, value).ptr - text));
    }

    // Microseconds as exact seconds, without trailing zeros.
    void appendTime(qint64 timeUs)
    {
        // For 1500250 us this gives "1", then fraction 500250, digits "500250", trailing zero
        // dropped, so "1.50025,". A whole second gives just "1,".
        appendInteger(m_prefix, timeUs / 1000000);
        qint64 fraction = timeUs % 1000000;
        if (fraction != 0) {
            char digits[7] = "000000";
            for (int i = 5; i >= 0; --i, fraction /= 10)
                digits[i] = char('0' + fraction % 10);
            int length = 6;
            // The loop stops because a nonzero fraction has at least one nonzero digit.
            while (digits[length - 1] == '0')
                --length;
            m_prefix.append('.');
            m_prefix.append(digits, length);
        }
        m_prefix.append(',');
    }

    QByteArray* m_out;
    QByteArray m_prefix;
    int m_rows = 0;
};

hxQuaternion quaternionOf(const hxMatrix& rotation)
{
    hxQuaternion q;
    q.fromMatrix(rotation);
    // Normalizing makes the four cells a unit quaternion even when the sent float matrix is not
    // exactly orthonormal.
    return q.normalize();
}

void appendPose(RowWriter& writer, const char* kind, uint32_t id, const float* position, const float* rotation,
                float quality, const char* part = "pose")
{
    const hxQuaternion orientation = quaternionOf(rotationMatrix(rotation));
    writer.row(kind, id, part, hxVector(position[0], position[1], position[2]), &orientation, quality);
}

bool isTracked(const norvalib_hand& hand)
{
    // A hand is dropped whole, palm included, when any finger it holds is not finite, so no hand
    // gets only some of its rows.
    if (!finitePose(hand.pos, hand.rot))
        return false;
    const norvalib_finger* end = hand.fingers + held(hand.fingerCount, maxFinger);
    return std::all_of(hand.fingers, end, [](const norvalib_finger& f) { return finitePose(f.pos, f.rot); });
}

void appendHand(RowWriter& writer, const norvalib_hand& hand)
{
    static const char* const tips[maxFinger] = {"tip1", "tip2", "tip3", "tip4", "tip5"};
    appendPose(writer, "hand", hand.id, hand.pos, hand.rot, hand.quality, "palm");
    // The hand frame maps the tips' hand coordinates into the room.
    hxMatrix handFrame = rotationMatrix(hand.rot);
    // The position goes into column 3 with 1 below it. Multiplying a tip then rotates it and adds
    // the palm position: a palm at (100,0,0) with identity rotation carries a tip at (0,20,0) to
    // (100,20,0).
    handFrame.setColumn(3, hxVector(hand.pos[0], hand.pos[1], hand.pos[2]), 1.0);
    for (int f = 0; f < held(hand.fingerCount, maxFinger); ++f) {
        const norvalib_finger& finger = hand.fingers[f];
        // Composing with the hand frame turns the finger's orientation in hand coordinates into a
        // room orientation.
        const hxQuaternion orientation = quaternionOf(handFrame * rotationMatrix(finger.rot));
        writer.row("hand", hand.id, tips[f], handFrame * hxVector(finger.pos[0], finger.pos[1], finger.pos[2]),
                   &orientation, hand.quality);
    }
}

} // namespace

hxRecordingCsv::hxRecordingCsv()
    : m_records(std::make_unique<hxRecordingCsvRecords>())
{
}

hxRecordingCsv::~hxRecordingCsv() = default;

int hxRecordingCsv::appendRows(qint64 timeUs, const QByteArray& datagram, QByteArray* out)
{
    hxRecordingCsvRecords& r = *m_records;
    const norvalib_outputs outputs = r.outputs();
    // Resetting first keeps counts and items of the previous datagram from leaking into this one
    // if the decoder leaves them unset.
    norvalib_reset_outputs(outputs);
    // A datagram without time stamp leaves this, which no line can give.
    r.timestamp = std::numeric_limits<double>::quiet_NaN();
    // An empty datagram is refused before the decoder sees it. A refused datagram leaves `out`
    // untouched.
    if (datagram.isEmpty() || norvalib_decode(datagram.constData(), std::size_t(datagram.size()), outputs) != 1)
        return -1;

    RowWriter writer(out);
    // A datagram that decodes but tracks nothing gives 0 rows, not -1.
    writer.setDatagram(timeUs, r.frame, r.timestamp);
    for (int i = 0; i < held(r.nhand, maxHand); ++i) {
        if (isTracked(r.hand[i]))
            appendHand(writer, r.hand[i]);
    }
    for (int i = 0; i < held(r.nbody, maxBody); ++i) {
        const norvalib_body& b = r.body[i];
        if (finitePose(b.pos, b.rot))
            appendPose(writer, "body", b.id, b.pos, b.rot, b.quality);
    }
    // A quality of -1 marks a Skyrod or tool that is announced but not
    // tracked.
    for (int i = 0; i < held(r.nskyrod, maxSkyrod); ++i) {
        const norvalib_skyrod& s = r.skyrod[i];
        // The comparison is exact, so only a quality of exactly -1 drops the item.
        if (s.quality != -1.0f && finitePose(s.pos, s.rot))
            appendPose(writer, "skyrod", s.id, s.pos, s.rot, s.quality);
    }
    for (int i = 0; i < held(r.ntool, maxTool); ++i) {
        const norvalib_tool& t = r.tool[i];
        if (t.quality != -1.0f && finitePose(t.pos, t.rot))
            appendPose(writer, "tool", t.id, t.pos, t.rot, t.quality);
    }
    for (int i = 0; i < held(r.nmarker, maxMarker); ++i) {
        const norvalib_marker& m = r.marker[i];
        if (finitePose(m.pos, nullptr))
            writer.row("marker", m.id, "marker", hxVector(m.pos[0], m.pos[1], m.pos[2]), nullptr, m.quality);
    }
    return writer.rows();
}

bool hxRecordingCsv::exportRecording(const QString& recordingPath, QIODevice* out, const QString& outputName,
                                     Summary* summary, QString* error, QString* note, const Progress& progress)
{
    *summary = Summary();
    error->clear();
    // Reading takes the first half of the work, converting the second: both
    // go through the file's bytes once.
    bool cancelled = false;
    // Starting at 1 keeps the total 2 * fileSize positive for an empty file. The std::min in
    // report keeps done from passing the total.
    qint64 fileSize = 1;
    const auto report = [&](qint64 done) {
        // Remembering a refusal lets the caller tell a cancel from a read error.
        cancelled = progress && !progress(std::min(done, 2 * fileSize), 2 * fileSize);
        return !cancelled;
    };
    QVector<hxRecordedDatagram> datagrams;
    const bool read = hxRecording::read(recordingPath, &datagrams, error, note, [&](qint64 done, qint64 size) {
        fileSize = std::max<qint64>(size, 1);
        return report(done);
    });
    if (!read) {
        // A cancelled read returns an empty error, as the header promises.
        if (cancelled)
            error->clear();
        return false;
    }
    // The size is taken again from the file, so the conversion half has a total even if reading
    // never called back.
    fileSize = std::max<qint64>(QFileInfo(recordingPath).size(), 1);

    hxRecordingCsv converter;
    QByteArray chunk;
    // The room past chunkSize is for the rows of the datagram that pushes the chunk over the
    // threshold.
    chunk.reserve(chunkSize + 64 * 1024);
    chunk.append(header);
    const auto flush = [&] {
        // A short write counts as a failure.
        if (out->write(chunk) != chunk.size()) {
            *error = QStringLiteral("cannot write %1: %2").arg(outputName, out->errorString());
            return false;
        }
        chunk.resize(0);
        return true;
    };
    qint64 converted = 0;
    for (const hxRecordedDatagram& datagram : qAsConst(datagrams)) {
        const int rows = converter.appendRows(datagram.timeUs, datagram.data, &chunk);
        ++summary->datagrams;
        if (rows < 0)
            ++summary->skipped;
        else
            summary->rows += rows;
        // Counting datagram bytes measures conversion in the same units as the file. A 1000-byte
        // file with 900 bytes of datagrams reports 1900 of 2000, then 2000 at the end.
        converted += datagram.data.size();
        // Progress is reported only after a flush, about once per MiB of table. Returning on a
        // cancel here sets no error.
        if (chunk.size() >= chunkSize && (!flush() || !report(fileSize + converted)))
            return false;
    }
    // The last flush writes the rest, and for an empty recording that is just the header.
    return flush() && report(2 * fileSize);
}

bool hxRecordingCsv::exportRecording(const QString& recordingPath, const QString& csvPath, Summary* summary,
                                     QString* error, QString* note, const Progress& progress)
{
    // QSaveFile writes elsewhere and replaces csvPath only at commit().
    QSaveFile file(csvPath);
    if (!file.open(QIODevice::WriteOnly)) {
        *summary = Summary();
        *error = QStringLiteral("cannot write %1: %2").arg(csvPath, file.errorString());
        return false;
    }
    if (!exportRecording(recordingPath, &file, csvPath, summary, error, note, progress)) {
        // Discards what was written, so an existing csvPath keeps its content.
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(csvPath, file.errorString());
        return false;
    }
    return true;
}
