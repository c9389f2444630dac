/*
 * Reads and writes the recording format: parse walks the content one header line at a time, taking
 * each datagram as a counted run of raw bytes so it may itself hold line feeds, and read wraps it
 * with file access; the writer turns arrival times into offsets from the first datagram and
 * flushes each record as it goes.
 */
#include "simRecording.h"


const QByteArray simRecording::header = QByteArrayLiteral("chirolux-sim recording 1\n");

namespace {

// Reads a non-negative decimal number of at most 18 digits.
bool readNumber(const QByteArray& text, int& pos, int end, qint64& value)
{
    const int start = pos;
    value = 0;
    // Stops after 18 digits, so the value stays below 10^18 and cannot overflow qint64; the return
    // then fails if a 19th digit follows, or if no digit was read at all.
    while (pos < end && pos - start < 18 && text.at(pos) >= '0' && text.at(pos) <= '9')
        value = value * 10 + (text.at(pos++) - '0');
    return pos > start && (pos == end || text.at(pos) < '0' || text.at(pos) > '9');
}

} // namespace

bool simRecording::read(const QString& path, QVector<simRecordedDatagram>* datagrams, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    if (!parse(content, datagrams, error)) {
        *error = QStringLiteral("%1: %2").arg(path, *error);
        return false;
    }
    return true;
}

bool simRecording::parse(const QByteArray& content, QVector<simRecordedDatagram>* datagrams,
                         QString* error)
{
    // Cleared first; on failure it keeps the datagrams read before the bad one.
    datagrams->clear();
    if (!content.startsWith(header)) {
        *error = QStringLiteral("not a chirolux-sim recording (the first line must be \"%1\")")
                     .arg(QString::fromLatin1(header.trimmed()));
        return false;
    }
    int pos = header.size();
    qint64 previousUs = 0;
    while (pos < content.size()) {
        const int index = datagrams->size() + 1;
        const int lineEnd = content.indexOf('\n', pos);
        qint64 timeUs = 0;
        qint64 length = 0;
        const int end = lineEnd < 0 ? content.size() : lineEnd;
        // Requires time, exactly one blank, length, and a line feed ending the line; a last line
        // without a line feed fails through lineEnd >= 0.
        const bool headerOk = readNumber(content, pos, end, timeUs) && pos < end && content.at(pos++) == ' '
                           && readNumber(content, pos, end, length) && pos == end && lineEnd >= 0;
        if (!headerOk) {
            *error = QStringLiteral("datagram %1: the header line must be \"<time> <length>\"").arg(index);
            return false;
        }
        // Equal times pass, so datagrams arriving in the same microsecond are accepted.
        if (timeUs < previousUs) {
            *error = QStringLiteral("datagram %1: its time lies before the previous one").arg(index);
            return false;
        }
        // Checked before length is cast to int below.
        if (length > maxDatagramSize) {
            *error = QStringLiteral("datagram %1: %2 bytes is more than a datagram can hold")
                         .arg(index)
                         .arg(length);
            return false;
        }
        pos = lineEnd + 1;
        // Needs the payload plus its trailing line feed: for length 5 at pos 100 the content must
        // hold at least 106 bytes, the line feed at index 105.
        if (content.size() - pos < length + 1) {
            *error = QStringLiteral("datagram %1: the file ends inside it").arg(index);
            return false;
        }
        if (content.at(pos + int(length)) != '\n') {
            *error = QStringLiteral("datagram %1: a line feed must follow its %2 bytes").arg(index).arg(length);
            return false;
        }
        datagrams->append({timeUs, content.mid(pos, int(length))});
        pos += int(length) + 1;
        previousUs = timeUs;
    }
    return true;
}

bool simRecordingWriter::open(const QString& path, QString* error)
{
    m_file.setFileName(path);
    // Reset so that the next append takes its time as the zero point.
    m_count = 0;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, m_file.errorString());
        return false;
    }
    if (m_file.write(simRecording::header) != simRecording::header.size() || !m_file.flush())
        return fail(error);
    return true;
}

bool simRecordingWriter::append(qint64 arrivalUs, const QByteArray& datagram, QString* error)
{
    if (m_count == 0)
        m_firstUs = arrivalUs;
    // E.g. arrivals at 5000000 and 5016667 us are written as times 0 and 16667.
    QByteArray record = QByteArray::number(arrivalUs - m_firstUs) + ' ' + QByteArray::number(datagram.size()) + '\n';
    record += datagram;
    record += '\n';
    if (m_file.write(record) != record.size() || !m_file.flush())
        return fail(error);
    ++m_count;
    return true;
}

void simRecordingWriter::close()
{
    m_file.close();
}

bool simRecordingWriter::fail(QString* error)
{
    *error = QStringLiteral("cannot write %1: %2").arg(m_file.fileName(), m_file.errorString());
    m_file.close();
    return false;
}
