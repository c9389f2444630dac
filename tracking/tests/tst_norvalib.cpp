// Behaviour of the measurement protocol library: the datagram decoder on its
// own, and receiving and sending through real UDP sockets on 127.0.0.1.
#include "norvalib.h"
#include "norvalib_p.h"

#include <QElapsedTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

namespace {

// Room for every kind, pre-filled with a sentinel so that untouched records
// and outputs show.
struct Frame
{
    // Each record array holds four items, and decode and receive pass this as the capacity unless
    // a test asks for less, so records beyond a smaller capacity stay untouched and show it.
    static constexpr int capacity = 4;
    // Quality marks a record that nothing wrote, since the rest of its bytes are a NaN pattern
    // that never compares equal; tests compare quality with this value to see which records
    // decoding left alone.
    static constexpr float sentinel = -777.0f;

    // Start values of 99 differ from the reset values (frame 0, time stamp -1, calibrated count
    // -1, counts 0), so verifyReset proves that the reset happened; a count whose output is left
    // out keeps its 99, as skipsKindsNotAskedFor checks.
    uint32_t frame = 99;
    double timestamp = 99.0;
    int nbodycal = 99, nbody = 99, nskyrod = 99, ntool = 99, nmarker = 99, nhand = 99;
    norvalib_body body[capacity];
    norvalib_skyrod skyrod[capacity];
    norvalib_tool tool[capacity];
    norvalib_marker marker[capacity];
    norvalib_hand hand[capacity];

    Frame()
    {
        fill(body);
        fill(skyrod);
        fill(tool);
        fill(marker);
        fill(hand);
    }

    template <typename Record>
    static void fill(Record (&records)[capacity])
    {
        for (Record& r : records) {
            // Every byte set to 0xff makes each float field a NaN and each integer field all ones,
            // so a field the decoder skips is plain to see (decodesEveryKind checks an unannounced
            // finger's radius with isnan).
            std::memset(&r, 0xff, sizeof r);
            r.quality = sentinel;
        }
    }

    // The scalar pointers come first, then a count, array and capacity triple for each kind in the
    // order body, skyrod, tool, marker, hand; `cap` may be less than the real array size, so
    // truncation can be tested while the spare records keep the sentinel.
    norvalib_outputs outputs(int cap = capacity)
    {
        return norvalib_outputs{&frame, &timestamp, &nbodycal,
                                &nbody, body, cap, &nskyrod, skyrod, cap,
                                &ntool, tool, cap, &nmarker, marker, cap,
                                &nhand, hand, cap};
    }

    // Outputs are reset before decoding, so each call starts from the reset values as receive
    // does; the result is 1 for a decoded datagram and 0 for a parse failure.
    int decode(const QByteArray& datagram, int cap = capacity)
    {
        const norvalib_outputs out = outputs(cap);
        norvalib_reset_outputs(out);
        return norvalib_decode(datagram.constData(), std::size_t(datagram.size()), out);
    }

    // No reset happens here: the library resets the outputs itself, even on a time-out or an
    // absent handle, as timesOut and acceptsAbsentHandleAndOutputs check.
    int receive(norvalib_handle* handle)
    {
        return norvalib_receive(handle, &frame, &timestamp, &nbodycal,
                                &nbody, body, capacity, &nskyrod, skyrod, capacity,
                                &ntool, tool, capacity, &nmarker, marker, capacity,
                                &nhand, hand, capacity);
    }

    // Only the scalars and counts are reset; records keep whatever they held before (timesOut
    // checks that the sentinel survives).
    void verifyReset() const
    {
        QCOMPARE(frame, 0u);
        QCOMPARE(timestamp, -1.0);
        QCOMPARE(nbodycal, -1);
        for (int count : {nbody, nskyrod, ntool, nmarker, nhand})
            QCOMPARE(count, 0);
    }
};

// A UDP socket on 127.0.0.1 with a port chosen by the system.
class LoopbackSocket
{
public:
    // Binding to port 0 lets the system pick a free port, and getsockname then reads back which
    // port it picked.
    LoopbackSocket()
    {
        m_fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local = address(0);
        bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
        socklen_t length = sizeof local;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &length);
        m_port = ntohs(local.sin_port);
    }
    ~LoopbackSocket() { close(m_fd); }
    // Copying is forbidden because two copies would close the same descriptor twice.
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    uint16_t port() const { return m_port; }

    // True only when the whole datagram went out in one send.
    bool sendTo(uint16_t port, const QByteArray& datagram) const
    {
        const sockaddr_in to = address(port);
        return sendto(m_fd, datagram.constData(), std::size_t(datagram.size()), 0,
                      reinterpret_cast<const sockaddr*>(&to), sizeof to)
            == datagram.size();
    }

    // The next datagram within `waitMs`, or a null array.
    QByteArray receive(int waitMs = 1000) const
    {
        // Milliseconds split into seconds and microseconds, e.g. 1500 ms gives {1, 500000}; with
        // SO_RCVTIMEO set, recv returns -1 once the wait passes, which yields the null array.
        timeval wait{waitMs / 1000, (waitMs % 1000) * 1000};
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        // A UDP datagram longer than 256 bytes is cut to the buffer; the command texts read here
        // are far shorter.
        char buffer[256];
        const ssize_t length = recv(m_fd, buffer, sizeof buffer, 0);
        return length < 0 ? QByteArray() : QByteArray(buffer, int(length));
    }

private:
    // The loopback address with the port in network byte order; port 0 is used only for binding.
    static sockaddr_in address(uint16_t port)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        return a;
    }

    int m_fd = -1;
    uint16_t m_port = 0;
};

// A data port that was free a moment ago.
uint16_t freePort()
{
    // The temporary socket closes at the end of this expression, so the port is free again but not
    // reserved: another program may take it before it is used, which is why Receiver retries.
    return LoopbackSocket().port();
}

// A library handle on a free data port (tried again should another program
// take the port in between), closed at the end.
class Receiver
{
public:
    // Up to five attempts, each on a fresh free port, stopping at the first handle; the default
    // time-out is one second in microseconds, and 10000 is the size that datagramSize probes,
    // where datagrams of 9999 bytes or more fail.
    explicit Receiver(uint32_t timeoutUs = 1000000, const char* commandIp = nullptr, uint16_t commandPort = 0)
    {
        for (int attempt = 0; attempt < 5 && !m_handle; ++attempt) {
            m_port = freePort();
            m_handle = norvalib_init(m_port, commandIp, commandPort, 10000, timeoutUs);
        }
    }
    // norvalib_exit accepts a null handle, so a Receiver whose attempts all failed can still be
    // destroyed.
    ~Receiver() { norvalib_exit(m_handle); }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    norvalib_handle* handle() const { return m_handle; }
    uint16_t port() const { return m_port; }

private:
    norvalib_handle* m_handle = nullptr;
    uint16_t m_port = 0;
};

// Datagrams on loopback reach the receiving socket within a moment; tests
// that need several of them queued wait for that moment.
void letDatagramsArrive()
{
    // Thirty milliseconds is a fixed allowance, not a guarantee; the loopback tests rely on it to
    // have all sent datagrams queued before the first receive.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

// One line of each kind: two bodies (the second with short blocks), a skyrod with hexadecimal
// buttons, a tool with reals written as 2.5e2 and .75, two markers, and a hand whose identifier
// 017 is octal and whose header announces two fingers, each finger bringing a position, a rotation
// and six lengths and angles.
const QByteArray fullDatagram =
    "fr 21753\r\n"
    "ts 39596.024831\r\n"
    "6dcal 4\r\n"
    "6d 2 [0 1.000][326.848 -187.216 1359.916 -83.4324 -13.5981 178.0322]"
    "[-0.971 0.129 0.201 0.212 0.885 0.414 -0.125 0.446 -0.887] "
    "[3 0.5][1 2 3 4 5 6][1 0 0 0 1 0 0 0 1]\r\n"
    "6df 1 [1 0.975 0x14][10 20 30 40 50 60][0 1 0 -1 0 0 0 0 1]\r\n"
    "6dmt 1 [7 0.25 3][-1.5 2.5e2 .75][1 0 0 0 0 1 0 -1 0]\r\n"
    "3d 2 [83 1.000][513.711 1361.095 -0.014][84 0.900][1 2 3]\r\n"
    "gl 1 [017 0.9 1 2][100 200 300][1 0 0 0 1 0 0 0 1]"
    "[1 2 3][1 0 0 0 1 0 0 0 1][9 30 10 25 20 40]"
    "[4 5 6][0 1 0 -1 0 0 0 0 1][8 28 11 24 21 39]\r\n";

} // namespace

class tst_norvalib : public QObject
{
    Q_OBJECT

private slots:
    void decodesEveryKind();
    void lineBreaks_data();
    void lineBreaks();
    void skipsUnknownLines_data();
    void skipsUnknownLines();
    void countsBeyondCapacity_data();
    void countsBeyondCapacity();
    void skipsKindsNotAskedFor();
    void blocks_data();
    void blocks();
    void parseErrors_data();
    void parseErrors();
    void handWithMoreThanFiveFingers();
    void unsignedIntegers_data();
    void unsignedIntegers();
    void realsMatchTheCLibrary_data();
    void realsMatchTheCLibrary();
    void randomRealsMatchTheCLibrary();
    void realsIgnoreTheProcessLocale();
    void initSetsOnlyTheNumericLocale();

    void receivesDatagram();
    void timesOut();
    void decodesOnlyTheNewest();
    void readsABoundedBatchPerReceive();
    void datagramSize_data();
    void datagramSize();
    void reportsParseError();
    void failsOnTakenPort();
    void acceptsAbsentHandleAndOutputs();
    void sendsCommands_data();
    void sendsCommands();
    void refusesSend_data();
    void refusesSend();
    void pausesAfterCommand1003();
};

void tst_norvalib::decodesEveryKind()
{
    Frame f;
    // A decoded datagram returns 1; every field below comes from that one call.
    QCOMPARE(f.decode(fullDatagram), 1);

    QCOMPARE(f.frame, 21753u);
    QCOMPARE(f.timestamp, 39596.024831);
    QCOMPARE(f.nbodycal, 4);

    QCOMPARE(f.nbody, 2);
    QCOMPARE(f.body[0].id, 0u);
    QCOMPARE(f.body[0].quality, 1.0f);
    QCOMPARE(f.body[0].pos[2], 1359.916f);
    QCOMPARE(f.body[0].angles[0], -83.4324f);
    QCOMPARE(f.body[0].angles[2], 178.0322f);
    QCOMPARE(f.body[0].rot[0], -0.971f);
    QCOMPARE(f.body[0].rot[8], -0.887f);
    QCOMPARE(f.body[1].id, 3u);
    QCOMPARE(f.body[1].pos[0], 1.0f);
    QCOMPARE(f.body[1].angles[0], 4.0f);

    QCOMPARE(f.nskyrod, 1);
    QCOMPARE(f.skyrod[0].id, 1u);
    QCOMPARE(f.skyrod[0].quality, 0.975f);
    QCOMPARE(f.skyrod[0].buttons, 0x14u);
    QCOMPARE(f.skyrod[0].angles[2], 60.0f);
    QCOMPARE(f.skyrod[0].rot[3], -1.0f);

    QCOMPARE(f.ntool, 1);
    QCOMPARE(f.tool[0].id, 7u);
    QCOMPARE(f.tool[0].buttons, 3u);
    QCOMPARE(f.tool[0].pos[1], 250.0f);
    QCOMPARE(f.tool[0].pos[2], 0.75f);
    QCOMPARE(f.tool[0].rot[7], -1.0f);

    QCOMPARE(f.nmarker, 2);
    QCOMPARE(f.marker[0].id, 83u);
    QCOMPARE(f.marker[0].pos[2], -0.014f);
    QCOMPARE(f.marker[1].quality, 0.9f);

    QCOMPARE(f.nhand, 1);
    const norvalib_hand& h = f.hand[0];
    // Identifiers are read like strtoul with base 0, so the leading zero of 017 makes it octal 15.
    QCOMPARE(h.id, 15u);
    // The hand header is identifier, quality, side, finger count: side 1, two fingers.
    QCOMPARE(h.side, 1);
    QCOMPARE(h.fingerCount, 2);
    QCOMPARE(h.pos[1], 200.0f);
    QCOMPARE(h.fingers[0].pos[2], 3.0f);
    QCOMPARE(h.fingers[1].rot[1], 1.0f);
    // Datagram order: radius, outer length, outer-middle angle, middle length,
    // middle-inner angle, inner length.
    QCOMPARE(h.fingers[0].radius, 9.0f);
    QCOMPARE(h.fingers[0].outerLength, 30.0f);
    QCOMPARE(h.fingers[0].outerMiddleAngle, 10.0f);
    QCOMPARE(h.fingers[0].middleLength, 25.0f);
    QCOMPARE(h.fingers[0].middleInnerAngle, 20.0f);
    QCOMPARE(h.fingers[0].innerLength, 40.0f);
    QCOMPARE(h.fingers[1].innerLength, 39.0f);
    QVERIFY(std::isnan(h.fingers[2].radius)); // not announced, not written
}

void tst_norvalib::lineBreaks_data()
{
    QTest::addColumn<QByteArray>("datagram");
    // Line feed, carriage return and their mixes all end a line; empty lines are skipped.
    QTest::newRow("line feed") << QByteArray("fr 5\n6d 1 [2 1][1 2 3 4 5 6][1 2 3 4 5 6 7 8 9]\nts 1.5\n");
    QTest::newRow("carriage return and line feed") << QByteArray("fr 5\r\n6d 1 [2 1][1 2 3 4 5 6][1 2 3 4 5 6 7 8 9]\r\nts 1.5\r\n");
    QTest::newRow("carriage return") << QByteArray("fr 5\r6d 1 [2 1][1 2 3 4 5 6][1 2 3 4 5 6 7 8 9]\rts 1.5\r");
    QTest::newRow("empty lines and mixed runs") << QByteArray("\n\r\nfr 5\n\n\r\r\n6d 1 [2 1][1 2 3 4 5 6][1 2 3 4 5 6 7 8 9]\n\r\nts 1.5");
    QTest::newRow("last line without break") << QByteArray("fr 5\n6d 1 [2 1][1 2 3 4 5 6][1 2 3 4 5 6 7 8 9]\nts 1.5");
    // Blocks of one item may continue on following lines: a line break inside an item counts as
    // white space between blocks.
    QTest::newRow("block on the next line") << QByteArray("fr 5\n6d 1 [2 1]\n[1 2 3 4 5 6]\n[1 2 3 4 5 6 7 8 9]\nts 1.5\n");
}

void tst_norvalib::lineBreaks()
{
    QFETCH(QByteArray, datagram);
    Frame f;
    // Every row must give the same frame, time stamp and body, whatever its line breaks.
    QCOMPARE(f.decode(datagram), 1);
    QCOMPARE(f.frame, 5u);
    QCOMPARE(f.timestamp, 1.5);
    QCOMPARE(f.nbody, 1);
    QCOMPARE(f.body[0].id, 2u);
    QCOMPARE(f.body[0].rot[8], 9.0f);
}

void tst_norvalib::skipsUnknownLines_data()
{
    QTest::addColumn<QByteArray>("datagram");
    // A line is known only by an exact keyword followed by a blank: "6dx" is not "6d".
    QTest::newRow("other line type") << QByteArray("6dx 1 [1 1][x]\nfoo bar\n");
    // A tab after the keyword, or nothing after it, makes the line unknown, so "fr\t5" is skipped
    // rather than read.
    QTest::newRow("keyword without blank") << QByteArray("fr\t5\n6d\n3d1 [1 1][1 2 3]\n6dcal\n");
    // A line starting with a blank is skipped even when its text would be a parse error, like the
    // unfinished "gl 1 [".
    QTest::newRow("keyword after a blank") << QByteArray(" fr 5\n ts 2\n gl 1 [");
    QTest::newRow("wrong case") << QByteArray("FR 5\nTs 2\n3D 1 [1 1][1 2 3]\n");
    // Eight bytes with zero bytes in them: the leading zero makes the frame line unknown, and the
    // zero bytes fail nothing.
    QTest::newRow("zero bytes") << QByteArray("\0fr 5\n\0\0", 8);
}

void tst_norvalib::skipsUnknownLines()
{
    QFETCH(QByteArray, datagram);
    Frame f;
    // Each row decodes successfully yet writes nothing, so all outputs keep their reset values.
    QCOMPARE(f.decode(datagram), 1);
    f.verifyReset();
}

void tst_norvalib::countsBeyondCapacity_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("filled");

    // Three markers with identifiers 10 to 12 and z equal to 1 to 3, which the checks below
    // rebuild from the index.
    const QByteArray three = "3d 3 [10 1][1 1 1] [11 1][2 2 2] [12 1][3 3 3]\n";
    QTest::newRow("within") << three << 4 << 3 << 3;
    QTest::newRow("beyond") << three << 2 << 3 << 2;
    // With capacity 2 the broken third item is never read, so the line is no error; items beyond
    // capacity count but are skipped.
    QTest::newRow("beyond, rest unreadable") << QByteArray("3d 3 [10 1][1 1 1] [11 1][2 2 2] [junk\n") << 2 << 3 << 2;
    QTest::newRow("zero") << QByteArray("3d 0 [10 1][1 1 1]\n") << 4 << 0 << 0;
    // The announced count is stored as written, even when negative, and no record is filled.
    QTest::newRow("negative") << QByteArray("3d -2 [10 1][1 1 1]\n") << 4 << -2 << 0;
    // The count is read as an unsigned 32-bit number, so 4294967295 lands in the int count as -1.
    QTest::newRow("wrapping to negative") << QByteArray("3d 4294967295\n") << 4 << -1 << 0;
}

void tst_norvalib::countsBeyondCapacity()
{
    QFETCH(QByteArray, line);
    QFETCH(int, capacity);
    QFETCH(int, count);
    QFETCH(int, filled);

    Frame f;
    // The frame line is appended after the marker line to prove that decoding carries on past a
    // line cut short by capacity.
    QCOMPARE(f.decode(line + "fr 8\n", capacity), 1);
    QCOMPARE(f.nmarker, count);
    for (int i = 0; i < filled; ++i) {
        QCOMPARE(f.marker[i].id, uint32_t(10 + i));
        QCOMPARE(f.marker[i].pos[2], float(1 + i));
    }
    // Records between `filled` and the real array size, including those beyond a smaller capacity,
    // must keep the sentinel.
    for (int i = filled; i < Frame::capacity; ++i)
        QCOMPARE(f.marker[i].quality, Frame::sentinel);
    QCOMPARE(f.frame, 8u); // the lines after it are read
}

void tst_norvalib::skipsKindsNotAskedFor()
{
    // Lines of a kind without array, count or capacity are not read at all,
    // so even an unreadable one is no error.
    const QByteArray datagram = "6d 1 [junk\n6df 1 [junk\n6dmt 1 [junk\n3d 1 [junk\ngl 1 [junk\nfr 3\n";
    Frame f;
    // Each kind is switched off in a different way: null array, null count, capacity zero,
    // negative capacity, null array.
    norvalib_outputs out = f.outputs();
    out.body = nullptr;
    out.nskyrod = nullptr;
    out.maxTool = 0;
    out.maxMarker = -1;
    out.hand = nullptr;
    // The skyrod count pointer is null, so the reset cannot reach it and it keeps 99; the body
    // count is still present and reset to 0 although its array is absent.
    norvalib_reset_outputs(out);
    QCOMPARE(norvalib_decode(datagram.constData(), std::size_t(datagram.size()), out), 1);
    QCOMPARE(f.frame, 3u);
    QCOMPARE(f.nbody, 0);
    QCOMPARE(f.nskyrod, 99);
    QCOMPARE(f.ntool, 0);
    QCOMPARE(f.nmarker, 0);
    QCOMPARE(f.nhand, 0);

    // Absent scalar outputs are not written; their lines are still read.
    norvalib_outputs scalarsOnly;
    scalarsOnly.nmarker = &f.nmarker;
    const QByteArray scalars = "fr 1\nts 2\n6dcal 3\n3d 1 [1 1][1 1 1]\n";
    QCOMPARE(norvalib_decode(scalars.constData(), std::size_t(scalars.size()), scalarsOnly), 1);
    const QByteArray unreadable = "ts x\n";
    // The unreadable time stamp still fails the datagram though no time-stamp output is given.
    QCOMPARE(norvalib_decode(unreadable.constData(), std::size_t(unreadable.size()), scalarsOnly), 0);
}

void tst_norvalib::blocks_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<uint>("id");
    QTest::addColumn<float>("z");

    QTest::newRow("plain") << QByteArray("3d 1 [5 1][1 2 3]") << 5u << 3.0f;
    // Numbers beyond those a block needs are ignored, in the first block as well as the second.
    QTest::newRow("more numbers than the format") << QByteArray("3d 1 [5 1 77 78][1 2 3 4]") << 5u << 3.0f;
    // Text outside brackets, including a stray ], is skipped while looking for the next block.
    QTest::newRow("text between blocks") << QByteArray("3d 1 junk [5 1] junk ][1 2 3]") << 5u << 3.0f;
    QTest::newRow("white space inside") << QByteArray("3d 1 [ \t5\t1 ][\n1\r\n2 \v3\f]") << 5u << 3.0f;
    QTest::newRow("signs and exponents") << QByteArray("3d 1 [+5 1][-1e0 +2.5E+1 -3.5e-1]") << 5u << -0.35f;
    // A sign ends the number before it, so 1-2-3 reads as 1, -2 and -3.
    QTest::newRow("adjacent signed numbers") << QByteArray("3d 1 [5 1][1-2-3]") << 5u << -3.0f;
}

void tst_norvalib::blocks()
{
    QFETCH(QByteArray, datagram);
    QFETCH(uint, id);
    QFETCH(float, z);
    Frame f;
    // Every row gives one marker, identifier 5, quality 1, differing only in z.
    QCOMPARE(f.decode(datagram), 1);
    QCOMPARE(f.nmarker, 1);
    QCOMPARE(f.marker[0].id, id);
    QCOMPARE(f.marker[0].quality, 1.0f);
    QCOMPARE(f.marker[0].pos[2], z);
}

void tst_norvalib::parseErrors_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<uint>("frame");
    QTest::addColumn<double>("timestamp");
    QTest::addColumn<int>("nmarker");

    // A bad number fails the datagram and decoding stops there: the time-stamp line after it is
    // never read, so the time stamp stays at its reset value.
    QTest::newRow("frame without number") << QByteArray("fr x\nts 2\n") << 0u << -1.0 << 0;
    // A failed time stamp leaves 0.0 rather than the reset -1, and the marker line after it is not
    // read.
    QTest::newRow("time stamp without number") << QByteArray("fr 4\nts .\n3d 1 [1 1][1 2 3]") << 4u << 0.0 << 0;
    QTest::newRow("calibrated count without number") << QByteArray("fr 4\n6dcal -\n") << 4u << -1.0 << 0;
    QTest::newRow("count without number") << QByteArray("ts 2\n3d [1 1][1 2 3]\n") << 0u << 2.0 << 0;
    // The count is written before the items are read, so a failure inside an item still leaves the
    // announced count.
    QTest::newRow("too few numbers") << QByteArray("3d 1 [1 1][1 2]\n") << 0u << -1.0 << 1;
    QTest::newRow("unreadable number") << QByteArray("3d 1 [1 1][1 x 3]\n") << 0u << -1.0 << 1;
    QTest::newRow("identifier not an integer") << QByteArray("3d 1 [a 1][1 2 3]\n") << 0u << -1.0 << 1;
    QTest::newRow("missing ]") << QByteArray("3d 1 [1 1][1 2 3\n") << 0u << -1.0 << 1;
    QTest::newRow("missing [") << QByteArray("3d 1 [1 1] 1 2 3]\n") << 0u << -1.0 << 1;
    // One item short of the count is an error, and the frame line after it stays unread.
    QTest::newRow("missing item") << QByteArray("3d 2 [1 1][1 2 3]\nfr 6\n") << 0u << -1.0 << 2;
    // The hand announces one finger but none follows, so the datagram fails.
    QTest::newRow("hand missing a finger") << QByteArray("gl 1 [1 1 0 1][1 2 3][1 0 0 0 1 0 0 0 1]\n") << 0u << -1.0 << 0;
}

void tst_norvalib::parseErrors()
{
    QFETCH(QByteArray, datagram);
    QFETCH(uint, frame);
    QFETCH(double, timestamp);
    QFETCH(int, nmarker);
    Frame f;
    // Every row is a failure; the columns check what was written before it.
    QCOMPARE(f.decode(datagram), 0);
    QCOMPARE(f.frame, frame);
    QCOMPARE(f.timestamp, timestamp);
    QCOMPARE(f.nmarker, nmarker);
}

void tst_norvalib::handWithMoreThanFiveFingers()
{
    // Seven finger items: five are kept, the count says five, and the next
    // hand item is read in step.
    QByteArray datagram = "gl 2 [1 0.9 0 7][0 0 0][1 0 0 0 1 0 0 0 1]";
    // Finger i+1 has x and radius equal to i+1, so the checks can tell which of the seven fingers
    // were kept.
    for (int i = 0; i < 7; ++i)
        datagram += QByteArray("[%1 0 0][1 0 0 0 1 0 0 0 1][%1 1 2 3 4 5]").replace("%1", QByteArray::number(i + 1));
    // The second hand: identifier 2, side 1, no fingers.
    datagram += " [2 0.8 1 0][4 5 6][1 0 0 0 1 0 0 0 1]\n";

    Frame f;
    QCOMPARE(f.decode(datagram), 1);
    QCOMPARE(f.nhand, 2);
    QCOMPARE(f.hand[0].fingerCount, 5);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(f.hand[0].fingers[i].pos[0], float(i + 1));
        QCOMPARE(f.hand[0].fingers[i].radius, float(i + 1));
    }
    QCOMPARE(f.hand[1].id, 2u);
    QCOMPARE(f.hand[1].side, 1);
    QCOMPARE(f.hand[1].fingerCount, 0);
    QCOMPARE(f.hand[1].pos[2], 6.0f);
    // Only two hands were announced, so the third record keeps the sentinel.
    QCOMPARE(f.hand[2].quality, Frame::sentinel);

    // Surplus finger items are read too: a broken one fails the datagram.
    QByteArray broken = datagram;
    // The seventh finger lies beyond the five kept, yet breaking it fails the decode, showing
    // surplus fingers are still parsed.
    broken.replace("[7 1 2 3 4 5]", "[7 1 2 x 4 5]");
    QCOMPARE(f.decode(broken), 0);
}

void tst_norvalib::unsignedIntegers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<uint>("value");
    QTest::addColumn<int>("consumed");

    // The consumed column counts the characters read, white space and sign included; parsing stops
    // at the first character that cannot continue the number.
    QTest::newRow("decimal") << QByteArray("42 ") << true << 42u << 2;
    QTest::newRow("leading white space, plus") << QByteArray(" \t\n+7]") << true << 7u << 5;
    QTest::newRow("hexadecimal") << QByteArray("0x1f") << true << 31u << 4;
    QTest::newRow("hexadecimal, capital X") << QByteArray("0X1Fg") << true << 31u << 4;
    QTest::newRow("octal") << QByteArray("017") << true << 15u << 3;
    // 0 starts an octal number and 8 is no octal digit, so only the 0 is read.
    QTest::newRow("octal stops at 8") << QByteArray("08") << true << 0u << 1;
    // Without a hexadecimal digit after x, only the 0 is read.
    QTest::newRow("0x without digit") << QByteArray("0x]") << true << 0u << 1;
    QTest::newRow("minus wraps") << QByteArray("-1") << true << 0xffffffffu << 2;
    QTest::newRow("minus five wraps") << QByteArray("-5") << true << 0xfffffffbu << 2;
    QTest::newRow("largest") << QByteArray("4294967295") << true << 0xffffffffu << 10;
    // 4294967297 is 2^32 + 1, so keeping the low 32 bits gives 1.
    QTest::newRow("beyond 32 bits keeps the low half") << QByteArray("4294967297") << true << 1u << 10;
    // The 64-bit conversion saturates at its largest value, minus sign or not, and its low half is
    // all ones.
    QTest::newRow("beyond 64 bits saturates") << QByteArray("-99999999999999999999999") << true << 0xffffffffu << 24;
    QTest::newRow("real stops at the point") << QByteArray("1.5") << true << 1u << 1;
    QTest::newRow("no digit") << QByteArray("x1") << false << 0u << 0;
    // When nothing is read, the pointer stays at the start and ok is false.
    QTest::newRow("sign only") << QByteArray("- 1") << false << 0u << 0;
    QTest::newRow("empty") << QByteArray("") << false << 0u << 0;
}

void tst_norvalib::unsignedIntegers()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(uint, value);
    QFETCH(int, consumed);

    const char* p = text.constData();
    uint32_t read = 0;
    // string_get_ul advances `p` past what it read, which gives the consumed count.
    QCOMPARE(string_get_ul(p, read), ok);
    QCOMPARE(int(p - text.constData()), consumed);
    if (ok)
        QCOMPARE(read, value);

    // The same as the C library's conversion on this platform.
    char* end = nullptr;
    const unsigned long reference = std::strtoul(text.constData(), &end, 0);
    // strtoul leaves `end` at the start when it reads nothing, so the consumed count is compared
    // on every row, failures included.
    QCOMPARE(int(end - text.constData()), consumed);
    if (ok)
        QCOMPARE(read, uint32_t(reference));
}

void tst_norvalib::realsMatchTheCLibrary_data()
{
    QTest::addColumn<QByteArray>("text");
    // The texts cover exponents without digits (only the mantissa is read), the float and double
    // limits, subnormals, more digits than a double holds, hexadecimal, infinity and NaN forms,
    // and texts holding no number at all.
    const char* const texts[] = {
        "0", "-0", "+0.0e5", "1", "-1", "1.5", ".5", "5.", "-.5e-3", "1e", "1e+", "2E-", "1.e5",
        "1359.916", "-0.0140", "0.1", "0.2", "0.3", "39596.024831", "3.4028235e38", "3.4028236e38",
        "1e39", "-1e400", "1e-46", "4.9e-324", "2.2250738585072014e-308", "123456789012345678",
        "1234567890123456789", "12345678901234567890", "9007199254740993", "0.1234567890123456789012",
        "1e22", "1e23", "8.5e-23", "0000000000000000000000001.5", "0.0000000000000000000000001",
        "100000000000000000000000000000", "0x1.8p3", "0x", "-0x10", "inf", "-Infinity", "nan",
        "NaN(123)", "infx", ".", "-", "+.", "e5", "x", "", " \t 7.25]", "1,5", "1.5.5",
    };
    // Each row is named by its own text, the empty text included.
    for (const char* text : texts)
        QTest::newRow(text) << QByteArray(text);
}

void tst_norvalib::realsMatchTheCLibrary()
{
    QFETCH(QByteArray, text);
    const char* p = text.constData();
    // 42 is a start value to overwrite; on failure the value is not compared.
    double value = 42.0;
    const bool ok = string_get_real(p, value);

    char* end = nullptr;
    const double reference = std::strtod(text.constData(), &end);
    // Success means strtod read at least one character, and both must stop at the same character.
    QCOMPARE(ok, end != text.constData());
    QCOMPARE(p - text.constData(), end - text.constData());
    if (ok) {
        QCOMPARE(std::signbit(value), std::signbit(reference));
        if (std::isnan(reference))
            QVERIFY(std::isnan(value));
        else
            QCOMPARE(std::memcmp(&value, &reference, sizeof value), 0);
        // Blocks store single precision from the double.
        QCOMPARE(float(value), float(reference));
    }
}

void tst_norvalib::randomRealsMatchTheCLibrary()
{
    // Numbers as a tracking server writes them, and wilder ones around the
    // limits of the fast conversion.
    std::mt19937_64 random(20261215);
    // With a fixed seed every run tests the same 200000 texts, so a failure can be repeated.
    std::uniform_int_distribution<int> digitCount(1, 21);
    std::uniform_int_distribution<int> pointAt(0, 21);
    std::uniform_int_distribution<int> exponent(-40, 40);
    std::uniform_int_distribution<int> digit(0, 9);
    char text[64];
    // At most a sign, 21 digits, a point and e-40, 27 characters, well within the 64 of `text`.
    for (int n = 0; n < 200000; ++n) {
        char* t = text;
        if (random() & 1)
            *t++ = '-';
        const int digits = digitCount(random);
        const int point = pointAt(random);
        // A point index of 0 gives a leading point (".5"); an index not below the digit count
        // writes no point at all.
        for (int i = 0; i < digits; ++i) {
            if (i == point)
                *t++ = '.';
            *t++ = char('0' + digit(random));
        }
        if (random() % 3 == 0)
            t += std::sprintf(t, "e%d", exponent(random));
        *t = '\0';

        const char* p = text;
        double value = 0.0;
        char* end = nullptr;
        const double reference = std::strtod(text, &end);
        // Every generated text is a number, so conversion must succeed and agree with strtod to
        // the bit.
        QVERIFY2(string_get_real(p, value), text);
        QVERIFY2(p == end, text);
        QVERIFY2(std::memcmp(&value, &reference, sizeof value) == 0, text);
    }
}

void tst_norvalib::realsIgnoreTheProcessLocale()
{
    const QByteArray saved = std::setlocale(LC_NUMERIC, nullptr);
    // Either locale uses a decimal comma, under which strtod would stop at the point.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        QSKIP("no locale with a decimal comma is installed");
    // One string holding two numbers: the first call reads "1.25e1" and moves `text` past it, and
    // the second reads the hexadecimal float.
    const char* text = "1.25e1 0x1.8p1";
    double value = 0.0;
    const bool fast = string_get_real(text, value);
    const double fastValue = value;
    const bool slow = string_get_real(text, value); // through the C library
    // The locale is restored before the checks, because a failing check returns from the test and
    // would leave the comma locale for the tests that follow.
    std::setlocale(LC_NUMERIC, saved.constData());
    QVERIFY(fast);
    QCOMPARE(fastValue, 12.5);
    QVERIFY(slow);
    // 0x1.8p1 is 1.5 × 2; reading 3.0 under the comma locale shows the library route ignores the
    // decimal comma.
    QCOMPARE(value, 3.0);
}

void tst_norvalib::initSetsOnlyTheNumericLocale()
{
    const QByteArray saved = std::setlocale(LC_ALL, nullptr);
    // All categories are set to a value other than C, so only the numeric one coming back as C
    // shows what norvalib_init changed.
    std::setlocale(LC_ALL, "C.UTF-8");
    Receiver receiver;
    const QByteArray numeric = std::setlocale(LC_NUMERIC, nullptr);
    const QByteArray characters = std::setlocale(LC_CTYPE, nullptr);
    const QByteArray time = std::setlocale(LC_TIME, nullptr);
    // Restored before the checks, for the same reason as in realsIgnoreTheProcessLocale.
    std::setlocale(LC_ALL, saved.constData());
    QVERIFY(receiver.handle());
    QCOMPARE(numeric, QByteArray("C"));
    QCOMPARE(characters, QByteArray("C.UTF-8"));
    QCOMPARE(time, QByteArray("C.UTF-8"));
}

void tst_norvalib::receivesDatagram()
{
    Receiver receiver;
    QVERIFY(receiver.handle());
    LoopbackSocket server;
    QVERIFY(server.sendTo(receiver.port(), fullDatagram));

    Frame f;
    QCOMPARE(f.receive(receiver.handle()), 1);
    QCOMPARE(f.frame, 21753u);
    QCOMPARE(f.nhand, 1);
    QCOMPARE(f.hand[0].fingers[1].innerLength, 39.0f);
    // After a decoded datagram the time-out, UDP error and parse error flags are all 0.
    QCOMPARE(norvalib_timeout(receiver.handle()), 0);
    QCOMPARE(norvalib_udperror(receiver.handle()), 0);
    QCOMPARE(norvalib_parseerror(receiver.handle()), 0);

    // Lines a datagram does not hold keep their reset values.
    QVERIFY(server.sendTo(receiver.port(), "3d 1 [1 1][1 2 3]"));
    // This datagram has no frame, time-stamp or hand line, so those outputs show the values
    // receive reset them to.
    QCOMPARE(f.receive(receiver.handle()), 1);
    QCOMPARE(f.frame, 0u);
    QCOMPARE(f.timestamp, -1.0);
    QCOMPARE(f.nbodycal, -1);
    QCOMPARE(f.nmarker, 1);
    QCOMPARE(f.nhand, 0);
}

void tst_norvalib::timesOut()
{
    // A time-out of 150 ms: at least 145 ms must pass, allowing for timer granularity, and under a
    // second, well short of the default.
    Receiver receiver(150000);
    QVERIFY(receiver.handle());
    Frame f;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(f.receive(receiver.handle()), 0);
    QVERIFY(clock.elapsed() >= 145);
    QVERIFY(clock.elapsed() < 1000);
    QCOMPARE(norvalib_timeout(receiver.handle()), 1);
    QCOMPARE(norvalib_udperror(receiver.handle()), 0);
    f.verifyReset();
    // The reset covers scalars and counts only; records keep what they held.
    QCOMPARE(f.body[0].quality, Frame::sentinel); // records are not cleared
}

void tst_norvalib::decodesOnlyTheNewest()
{
    Receiver receiver(100000);
    QVERIFY(receiver.handle());
    LoopbackSocket server;
    // Three datagrams are queued before the first receive, so its one call sees all of them.
    for (const char* datagram : {"fr 1\n", "fr 2\n", "fr 3\n"})
        QVERIFY(server.sendTo(receiver.port(), datagram));
    letDatagramsArrive();

    Frame f;
    QCOMPARE(f.receive(receiver.handle()), 1);
    QCOMPARE(f.frame, 3u);
    // The older two were consumed with the newest, so the next receive finds nothing and times
    // out.
    QCOMPARE(f.receive(receiver.handle()), 0);
    QCOMPARE(norvalib_timeout(receiver.handle()), 1);
}

// However many datagrams wait, one receive reads a bounded batch and
// decodes the newest of it; the rest stay for the next receive, so that a
// caller's event loop gets its turn between two batches.
void tst_norvalib::readsABoundedBatchPerReceive()
{
    // A time-out of zero; the loop below relies on the final receive on an empty queue returning
    // with the time-out flag set.
    Receiver receiver(0);
    QVERIFY(receiver.handle());
    // Room for more datagrams than one batch.
    const int room = 1 << 20;
    // norvalib_socket exposes the data socket; a 1 MiB receive buffer lets all 600 small datagrams
    // queue without loss.
    QVERIFY(setsockopt(norvalib_socket(receiver.handle()), SOL_SOCKET, SO_RCVBUF, &room, sizeof room) == 0);
    LoopbackSocket server;
    const uint32_t sent = 600;
    // Frame numbers run 1 to 600 in send order, so after each receive the newest frame decoded
    // equals the total datagram count.
    for (uint32_t frame = 1; frame <= sent; ++frame)
        QVERIFY(server.sendTo(receiver.port(), "fr " + QByteArray::number(frame) + "\n"));
    letDatagramsArrive();

    Frame f;
    uint64_t counted = 0;
    int receives = 0;
    while (f.receive(receiver.handle()) == 1) {
        const uint64_t total = norvalib_datagram_count(receiver.handle());
        // One receive may read at most 256 datagrams.
        QVERIFY2(total - counted <= 256, qPrintable(QStringLiteral("%1 datagrams in one receive").arg(total - counted)));
        QCOMPARE(uint64_t(f.frame), total);
        counted = total;
        ++receives;
    }
    QCOMPARE(norvalib_timeout(receiver.handle()), 1);
    // More than 256 arrived, so at least two batches were needed.
    QVERIFY2(counted > 256, qPrintable(QStringLiteral("only %1 datagrams arrived").arg(counted)));
    QVERIFY(receives >= 2);
}

void tst_norvalib::datagramSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("result");
    QTest::newRow("empty") << 0 << 0;
    QTest::newRow("one byte") << 1 << 1;
    // Per these rows, a datagram of 9999 bytes or more fails with a UDP error while 9998 passes;
    // an empty one fails too.
    QTest::newRow("largest, 9998") << 9998 << 1;
    QTest::newRow("fills the request, 9999") << 9999 << 0;
    QTest::newRow("buffer size, 10000") << 10000 << 0;
    QTest::newRow("larger") << 20000 << 0;
}

void tst_norvalib::datagramSize()
{
    QFETCH(int, size);
    QFETCH(int, result);

    // A frame line, then filler lines up to the size.
    QByteArray datagram = QByteArray("fr 12\n").left(size);
    while (datagram.size() < size)
        datagram += QByteArray("# filler\n").left(size - datagram.size());

    Receiver receiver;
    QVERIFY(receiver.handle());
    LoopbackSocket server;
    QVERIFY(server.sendTo(receiver.port(), datagram));
    Frame f;
    QCOMPARE(f.receive(receiver.handle()), result);
    // Each failure here is a UDP error, so the error flag is the complement of the result.
    QCOMPARE(norvalib_udperror(receiver.handle()), 1 - result);
    QCOMPARE(f.frame, size >= 5 && result ? 12u : 0u);
}

void tst_norvalib::reportsParseError()
{
    Receiver receiver;
    QVERIFY(receiver.handle());
    LoopbackSocket server;
    // The second marker item is cut off inside its position block.
    QVERIFY(server.sendTo(receiver.port(), "fr 9\n3d 2 [1 1][1 2 3] [2 1][4 5\n"));
    Frame f;
    QCOMPARE(f.receive(receiver.handle()), 0);
    QCOMPARE(norvalib_parseerror(receiver.handle()), 1);
    QCOMPARE(norvalib_udperror(receiver.handle()), 0);
    QCOMPARE(norvalib_timeout(receiver.handle()), 0);
    // Values written before the error remain: the frame, the announced count and the first marker.
    QCOMPARE(f.frame, 9u);
    QCOMPARE(f.nmarker, 2);
    QCOMPARE(f.marker[0].pos[2], 3.0f);
}

void tst_norvalib::failsOnTakenPort()
{
    LoopbackSocket taken;
    // Binding fails on a port another socket holds, so init returns no handle.
    QVERIFY(!norvalib_init(taken.port(), nullptr, 0, 10000, 1000000));

    // Nothing stays open: the port can be had once it is free again.
    uint16_t port;
    {
        Receiver first;
        QVERIFY(first.handle());
        port = first.port();
        QVERIFY(!norvalib_init(port, nullptr, 0, 10000, 1000000));
    }
    // Init succeeds once the first handle is gone, showing norvalib_exit released the port.
    norvalib_handle* again = norvalib_init(port, nullptr, 0, 10000, 1000000);
    QVERIFY(again);
    norvalib_exit(again);
}

void tst_norvalib::acceptsAbsentHandleAndOutputs()
{
    norvalib_exit(nullptr);
    QCOMPARE(norvalib_send(nullptr, 0x1000, 0), 0);
    Frame f;
    // An absent handle returns 0 but still resets the outputs.
    QCOMPARE(f.receive(nullptr), 0);
    f.verifyReset();

    Receiver receiver;
    QVERIFY(receiver.handle());
    LoopbackSocket server;
    QVERIFY(server.sendTo(receiver.port(), fullDatagram));
    // With every output absent a datagram is still received and decoded.
    QCOMPARE(norvalib_receive(receiver.handle(), nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                              nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, 0,
                              nullptr, nullptr, 0),
             1);
}

void tst_norvalib::sendsCommands_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("0x1000") << 0x1000 << 0 << QByteArray("norva 10 0");
    // The value of 0x1001 does not appear in the text; among these rows only 0x3300 carries its
    // value.
    QTest::newRow("0x1001") << 0x1001 << 5 << QByteArray("norva 10 1");
    QTest::newRow("0x3100") << 0x3100 << 0 << QByteArray("norva 31");
    QTest::newRow("0x3200") << 0x3200 << 0 << QByteArray("norva 32");
    QTest::newRow("0x3300") << 0x3300 << 42 << QByteArray("norva 33 42");
    // Written as -2147483647 - 1 because 2147483648 does not fit an int, so negating that literal
    // would not give an int.
    QTest::newRow("0x3300 negative") << 0x3300 << -2147483647 - 1 << QByteArray("norva 33 -2147483648");
}

void tst_norvalib::sendsCommands()
{
    QFETCH(int, command);
    QFETCH(int, value);
    QFETCH(QByteArray, text);

    LoopbackSocket server;
    // The server socket takes the role of the command address and port.
    Receiver receiver(1000000, "127.0.0.1", server.port());
    QVERIFY(receiver.handle());
    QCOMPARE(norvalib_send(receiver.handle(), uint16_t(command), value), 1);
    // The command text goes out with its terminating zero byte.
    QCOMPARE(server.receive(), text + '\0');
    QCOMPARE(norvalib_udperror(receiver.handle()), 0);

    // The command leaves from the data socket, so replies reach that port.
    QVERIFY(server.sendTo(receiver.port(), "fr 77\n"));
    Frame f;
    QCOMPARE(f.receive(receiver.handle()), 1);
    QCOMPARE(f.frame, 77u);
}

void tst_norvalib::refusesSend_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<bool>("usePort");
    QTest::addColumn<int>("command");
    // Sending needs an address of four dotted numbers, each 0 to 255, and a command port; a host
    // name is not resolved, and 0x1002 is no known command.
    QTest::newRow("no address") << QByteArray() << true << 0x1000;
    QTest::newRow("no port") << QByteArray("127.0.0.1") << false << 0x1000;
    QTest::newRow("number above 255") << QByteArray("127.0.0.256") << true << 0x1000;
    QTest::newRow("negative number") << QByteArray("127.-1.0.1") << true << 0x1000;
    QTest::newRow("three numbers") << QByteArray("127.0.1") << true << 0x1000;
    QTest::newRow("host name") << QByteArray("localhost") << true << 0x1000;
    QTest::newRow("unknown code") << QByteArray("127.0.0.1") << true << 0x1002;
}

void tst_norvalib::refusesSend()
{
    QFETCH(QByteArray, address);
    QFETCH(bool, usePort);
    QFETCH(int, command);

    LoopbackSocket server;
    // An empty row address becomes a null pointer, and a port of 0 stands for no port.
    Receiver receiver(50000, address.isNull() ? nullptr : address.constData(), usePort ? server.port() : 0);
    // A bad command address does not stop init; only sending is refused.
    QVERIFY(receiver.handle());
    Frame f;
    QCOMPARE(f.receive(receiver.handle()), 0); // a time-out, to see that it stays
    QCOMPARE(norvalib_send(receiver.handle(), uint16_t(command), 0), 0);
    // The time-out flag set by the receive above survives the refused send, so a refusal leaves
    // the flags alone.
    QCOMPARE(norvalib_timeout(receiver.handle()), 1);
    // Nothing reaches the server within 50 ms.
    QVERIFY(server.receive(50).isNull());
}

void tst_norvalib::pausesAfterCommand1003()
{
    LoopbackSocket server;
    Receiver receiver(1000000, "127.0.0.1", server.port());
    QVERIFY(receiver.handle());
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(norvalib_send(receiver.handle(), 0x1003, 0), 1);
    // This send returns only after at least a second has passed.
    QVERIFY(clock.elapsed() >= 1000);
    // Eleven bytes: the text and its terminating zero.
    QCOMPARE(server.receive(), QByteArray("norva 10 3", 11));
}

// No application object is created; these tests use only the library, plain sockets and the C
// locale functions.
QTEST_APPLESS_MAIN(tst_norvalib)
#include "tst_norvalib.moc"
