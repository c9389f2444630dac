/*
 * Reads and writes recording files: a fixed first line, then for each datagram a line "<time>
 * <length>", exactly that many bytes and a line feed. Reading checks the file, then parses it
 * whole, and any problem empties the result, except a file cut off inside its last datagram, which
 * keeps the datagrams before it and gives a note. hxRecordingWriter gathers formatted records in
 * m_pending and writes them to an unbuffered file in one write per flush. Times are stored
 * relative to the first datagram and never decrease, which the reader requires.
 */
#include "hxRecording.h"

#include <QBuffer>
#include <QFileInfo>
#include <QtGlobal>

#include <charconv>

const QByteArray hxRecording::header = QByteArrayLiteral("chirolux-sim recording 1\n");

namespace {

// Eighteen digits stay below 10^18, under the qint64 maximum of about 9.2 * 10^18, so readNumber
// cannot overflow.
const int maxDigits = 18;

// How many bytes are read between two reports of progress.
const qint64 progressStep = 1 << 20;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a non-negative decimal number of at most 18 digits.
bool readNumber(const QByteArray& text, int& pos, int end, qint64& value)
{
    const int start = pos;
    value = 0;
    while (pos < end && pos - start < maxDigits && isDigit(text.at(pos)))
        value = value * 10 + (text.at(pos++) - '0');
    // Fails on no digits and on a 19th digit: "1234567890123456789" reads 18 digits and then meets
    // another one.
    return pos > start && (pos == end || !isDigit(text.at(pos)));
}

// Whether the text from pos to the end of the file could begin a header line
// "<time> <length>": then the file was cut inside it.
bool isHeaderStart(const QByteArray& text, int pos)
{
    // Accepts digits, at most one blank after at least one digit, then digits: "12 4", "12 " and
    // "12" pass, "12a" and "12  4" do not.
    int digits = 0;
    bool blank = false;
    for (; pos < text.size(); ++pos) {
        const char c = text.at(pos);
        if (isDigit(c) && digits < maxDigits) {
            ++digits;
        } else if (c == ' ' && digits > 0 && !blank) {
            blank = true;
            digits = 0;
        } else {
            return false;
        }
    }
    return true;
}

QString cutShort(int index)
{
    return QStringLiteral("the file ends inside datagram %1, which is left out (the recording was cut short)")
        .arg(index);
}

} // namespace

bool hxRecording::checkFile(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        *error = QStringLiteral("cannot read %1: it is no readable file").arg(path);
        return false;
    }
    if (info.size() > maxFileSize) {
        *error = QStringLiteral("%1: %2 bytes is more than a recording may hold (%3)")
                     .arg(path)
                     .arg(info.size())
                     .arg(maxFileSize);
        return false;
    }
    return true;
}

bool hxRecording::read(const QString& path, QVector<hxRecordedDatagram>* datagrams, QString* error, QString* note,
                       const Progress& progress)
{
    datagrams->clear();
    if (note)
        note->clear();
    if (!checkFile(path, error))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QString parseNote;
    const bool parsed = parseDevice(file, datagrams, error, &parseNote, progress);
    // A read error takes precedence over the parse result, since the parser may have taken the
    // failed read for a cut-short or malformed file.
    if (file.error() != QFileDevice::NoError) {
        datagrams->clear();
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    if (!parsed) {
        *error = QStringLiteral("%1: %2").arg(path, *error);
        return false;
    }
    // A note is set only when the caller asks for one and the file was cut short.
    if (note && !parseNote.isEmpty())
        *note = QStringLiteral("%1: %2").arg(path, parseNote);
    return true;
}

bool hxRecording::parse(const QByteArray& content, QVector<hxRecordedDatagram>* datagrams, QString* error,
                        QString* note)
{
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    // Parses text held in memory by the same rules as a file, without progress reports.
    return parseDevice(buffer, datagrams, error, note, Progress());
}

bool hxRecording::parseDevice(QIODevice& device, QVector<hxRecordedDatagram>* datagrams, QString* error,
                              QString* note, const Progress& progress)
{
    datagrams->clear();
    if (note)
        note->clear();
    // A file is taken whole or not at all.
    const auto reject = [datagrams, error](const QString& message) {
        datagrams->clear();
        *error = message;
        return false;
    };
    const QByteArray first = device.read(header.size());
    if (first.isEmpty())
        return reject(QStringLiteral("the file is empty, not a chirolux-sim recording"));
    if (first != header) {
        // Fewer bytes than the first line that match its beginning mean a file cut inside that
        // line, not a foreign file.
        if (first.size() < header.size() && header.startsWith(first))
            return reject(QStringLiteral("the file ends inside its first line (the recording was cut short)"));
        return reject(QStringLiteral("not a chirolux-sim recording (the first line must be \"%1\")")
                          .arg(QString::fromLatin1(header.trimmed())));
    }
    const qint64 size = device.size();
    qint64 reported = 0;
    qint64 previousUs = 0;
    // Room for the longest header line a datagram can have, its line feed
    // and one character more: a longer line is no header line.
    char lineBuffer[2 * maxDigits + 4];
    while (!device.atEnd()) {
        // Reports at most once per mebibyte read; a progress function that returns false cancels
        // reading.
        if (progress && device.pos() - reported >= progressStep) {
            reported = device.pos();
            if (!progress(reported, size))
                return reject(QStringLiteral("reading was cancelled"));
        }
        const int index = datagrams->size() + 1;
        if (index > maxDatagrams)
            return reject(QStringLiteral("more than %1 datagrams, the most a recording may hold").arg(maxDatagrams));
        const qint64 read = device.readLine(lineBuffer, sizeof lineBuffer);
        // No bytes although the device is not at its end means the file cannot be read further.
        if (read <= 0)
            return reject(QStringLiteral("datagram %1: the file cannot be read on").arg(index));
        const QByteArray line(lineBuffer, int(read));
        const bool lineEnded = line.endsWith('\n');
        // A last line without a line feed that still looks like the start of a header line means
        // the file was cut inside it; the datagrams before it are kept.
        if (!lineEnded && device.atEnd() && isHeaderStart(line, 0)) {
            if (note)
                *note = cutShort(index);
            return true;
        }
        qint64 timeUs = 0;
        qint64 length = 0;
        int pos = 0;
        const int end = lineEnded ? line.size() - 1 : line.size();
        // Exactly one blank between two numbers and nothing after them: "1500 12\n" gives time
        // 1500 and length 12.
        const bool headerOk = lineEnded && readNumber(line, pos, end, timeUs) && pos < end && line.at(pos++) == ' '
                           && readNumber(line, pos, end, length) && pos == end;
        if (!headerOk)
            return reject(QStringLiteral("datagram %1: the header line must be \"<time> <length>\"").arg(index));
        // Equal times are allowed; only a step back is rejected.
        if (timeUs < previousUs)
            return reject(QStringLiteral("datagram %1: its time lies before the previous one").arg(index));
        if (length > maxDatagramSize)
            return reject(
                QStringLiteral("datagram %1: %2 bytes is more than a datagram can hold").arg(index).arg(length));
        // The data and the line feed that must follow it are read together.
        QByteArray data = device.read(length + 1);
        // Fewer bytes than announced means the file was cut inside this datagram, which is left
        // out.
        if (data.size() < length + 1) {
            if (note)
                *note = cutShort(index);
            return true;
        }
        if (data.at(int(length)) != '\n')
            return reject(QStringLiteral("datagram %1: a line feed must follow its %2 bytes").arg(index).arg(length));
        data.chop(1);
        datagrams->append({timeUs, data});
        previousUs = timeUs;
    }
    return true;
}

QByteArray hxRecording::record(qint64 timeUs, const QByteArray& datagram)
{
    QByteArray text;
    appendRecord(&text, timeUs, datagram);
    return text;
}

void hxRecording::appendRecord(QByteArray* text, qint64 timeUs, const QByteArray& datagram)
{
    // Formatted in place: a recorder appends a thousand of these a second.
    // Room for any qint64 and int, and the blank and line feed after them.
    char line[64];
    // A qint64 takes at most 20 characters with its sign, so the first number and the blank fit
    // well within the 64 bytes.
    char* end = std::to_chars(line, line + 32, timeUs).ptr;
    *end++ = ' ';
    end = std::to_chars(end, line + 62, datagram.size()).ptr;
    *end++ = '\n';
    text->append(line, int(end - line));
    text->append(datagram);
    text->append('\n');
}

// Resets the counts for a new file and writes the first line at once, so even a recording without
// datagrams is a readable file.
bool hxRecordingWriter::open(const QString& path, QString* error)
{
    m_file.setFileName(path);
    m_count = 0;
    m_size = 0;
    m_lastUs = 0;
    // Flushing the batch is the one write; no second buffer behind it.
    m_pending.reserve(64 * 1024);
    m_pending.resize(0);
    // Unbuffered, so each flush goes to the file in a single write and nothing stays behind in a
    // QFile buffer.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, m_file.errorString());
        return false;
    }
    m_pending.append(hxRecording::header);
    return flush(error);
}

bool hxRecordingWriter::append(qint64 arrivalUs, const QByteArray& datagram, QString* error)
{
    return appendUnflushed(arrivalUs, datagram, error) && flush(error);
}

bool hxRecordingWriter::appendUnflushed(qint64 arrivalUs, const QByteArray& datagram, QString* error)
{
    // An oversized datagram ends the recording; close() also drops the records waiting in
    // m_pending.
    if (datagram.size() > hxRecording::maxDatagramSize) {
        *error = QStringLiteral("cannot write %1: datagram %2 has %3 bytes, more than a datagram can hold")
                     .arg(m_file.fileName())
                     .arg(m_count + 1)
                     .arg(datagram.size());
        close();
        return false;
    }
    // The first datagram sets the origin, so the file's times start at 0.
    if (m_count == 0)
        m_firstUs = arrivalUs;
    // qMax keeps the stored times from decreasing when the arrival clock steps back: arrivals
    // 1000, 1500 and 1400 are stored as 0, 500 and 500.
    m_lastUs = qMax(m_lastUs, arrivalUs - m_firstUs);
    hxRecording::appendRecord(&m_pending, m_lastUs, datagram);
    ++m_count;
    return true;
}

bool hxRecordingWriter::flush(QString* error)
{
    if (m_pending.isEmpty())
        return true;
    // A short write counts as failure just like an error, and the file is closed.
    if (m_file.write(m_pending) != m_pending.size())
        return fail(error);
    // m_size counts only bytes the file accepted.
    m_size += m_pending.size();
    // Keeps its capacity: it was reserved.
    m_pending.resize(0);
    return true;
}

void hxRecordingWriter::close()
{
    m_file.close();
    m_pending.clear();
}

bool hxRecordingWriter::fail(QString* error)
{
    *error = QStringLiteral("cannot write %1: %2").arg(m_file.fileName(), m_file.errorString());
    // The recording ends with the failure; nothing more can be written to this file.
    close();
    return false;
}
