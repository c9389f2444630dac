// Fuzz target of the recording file reader: any file must be read without a
// crash and without undefined behaviour, either refused with a message or
// taken as datagrams that the format can hold, which written again read back
// the same.
#include "hxRecording.h"

#include <cstddef>
#include <cstdint>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), int(size));
    QVector<hxRecordedDatagram> datagrams;
    QString error;
    QString note;
    if (!hxRecording::parse(content, &datagrams, &error, &note)) {
        check(!error.isEmpty() && datagrams.isEmpty());
        return 0;
    }

    QByteArray written = hxRecording::header;
    qint64 previousUs = 0;
    qint64 bytes = 0;
    for (const hxRecordedDatagram& datagram : datagrams) {
        check(datagram.timeUs >= previousUs && datagram.data.size() <= hxRecording::maxDatagramSize);
        previousUs = datagram.timeUs;
        bytes += datagram.data.size();
        written += hxRecording::record(datagram.timeUs, datagram.data);
    }
    check(bytes <= qint64(size));

    QVector<hxRecordedDatagram> again;
    QString againNote;
    check(hxRecording::parse(written, &again, &error, &againNote) && againNote.isEmpty());
    check(again.size() == datagrams.size());
    for (int i = 0; i < again.size(); ++i)
        check(again[i].timeUs == datagrams[i].timeUs && again[i].data == datagrams[i].data);
    return 0;
}
