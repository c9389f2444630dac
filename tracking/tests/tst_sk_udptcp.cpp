// Tests of the socket layer on loopback sockets with system-chosen ports.
#include <sk_udptcp.h>

#include <QDir>
#include <QElapsedTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

const uint32_t loopback = 0x7f000001;

// Counts the entries under /proc/self/fd, so it works only on Linux. Tests compare two counts
// taken around a block of calls, so only the difference between the counts matters.
int openDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();
}

// Returns 0 both for an unbound socket and when the lookup fails, so a caller cannot tell these
// apart. The address is not needed, so nullptr is passed for it.
uint16_t localPort(sk_socket* node)
{
    uint16_t port = 0;
    if (sk_ip_getsockaddr(node, nullptr, &port) != SK_OK)
        return 0;
    return port;
}

// A UDP socket bound to a free port, closed with the fixture.
struct Receiver
{
    Receiver()
    {
        // Port 0 together with SK_UDP_ANY_PORT lets the system pick a free port. The port is read
        // back so that senders can address this socket.
        QCOMPARE(sk_udp_init(&node, 0, SK_UDP_ANY_PORT), 0);
        port = localPort(node);
    }
    ~Receiver() { sk_udp_exit(node); }
    sk_socket* node = nullptr;
    uint16_t port = 0;
};

// A TCP peer on 127.0.0.1 that takes one connection and never reads from
// it, with a receive buffer as small as the system allows.
struct SilentPeer
{
    SilentPeer()
    {
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(listener >= 0);
        // Set on the listener before listen() so that the accepted connection starts with this
        // buffer. The system raises 1 to its own minimum, which keeps the peer's window as small
        // as possible.
        const int small = 1;
        QCOMPARE(setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small), 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(loopback);
        // length is used both ways: it gives the size to bind, then getsockname overwrites it with
        // the size it wrote.
        socklen_t length = sizeof address;
        QCOMPARE(bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
        QCOMPARE(listen(listener, 1), 0);
        QCOMPARE(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port = ntohs(address.sin_port);
    }
    ~SilentPeer()
    {
        hangUp();
        close(listener);
    }
    // Called only after sk_tcp_client_init has returned, so the connection is already queued and
    // accept returns without waiting for a client.
    void accept() { connection = ::accept(listener, nullptr, nullptr); }
    // Closing with unread data resets the connection: a send blocked on it
    // ends with an error.
    void hangUp()
    {
        // Resetting to -1 lets hangUp run twice, once from the watchdog thread and again from the
        // destructor, without closing the same descriptor number twice.
        if (connection >= 0)
            close(connection);
        connection = -1;
    }

    int listener = -1;
    int connection = -1;
    uint16_t port = 0;
};

int sendText(sk_socket* node, const QByteArray& text, uint16_t port)
{
    // Time-outs are given in microseconds (receiveTimesOut asks for 150000 and waits at least 140
    // ms), so this send may wait up to 0.1 s for the socket to become writable.
    return sk_udp_send(node, text.constData(), text.size(), loopback, port, 100000);
}

} // namespace

class tst_sk_udptcp : public QObject
{
    Q_OBJECT

private slots:
    void anyPortFlagBindsASystemPort();
    void unboundSocketCanSend();
    void newestDatagramDropsOlderOnes();
    void fullBufferNeedsFlag_data();
    void fullBufferNeedsFlag();
    void receiveTimesOut();
    void senderIsReported();
    void badLengthsAndBuffersAreRefused_data();
    void badLengthsAndBuffersAreRefused();
    void exitReleasesTheDescriptor();
    void name2ip_data();
    void name2ip();
    void num2ipAndBack_data();
    void num2ipAndBack();
    void tcpServerAcceptsOneAtATimeWithoutFlag_data();
    void tcpServerAcceptsOneAtATimeWithoutFlag();
    void tcpSendToClosedPeerFailsWithoutSignal();
    void tcpSendToPeerThatDoesNotReadTimesOut_data();
    void tcpSendToPeerThatDoesNotReadTimesOut();
};

void tst_sk_udptcp::anyPortFlagBindsASystemPort()
{
    sk_socket* node = nullptr;
    // The requested port 50110 must be ignored when the flag is set; the test checks that the
    // bound port is neither 0 nor 50110.
    QCOMPARE(sk_udp_init(&node, 50110, SK_UDP_ANY_PORT), 0);
    const uint16_t port = localPort(node);
    QVERIFY(port != 0);
    QVERIFY(port != 50110);
    QCOMPARE(sk_udp_exit(node), 0);
}

void tst_sk_udptcp::unboundSocketCanSend()
{
    Receiver receiver;
    sk_socket* node = nullptr;
    // Neither port nor flag is given, so the socket stays unbound, which the zero port on the next
    // line confirms. The system then binds it implicitly at the first send.
    QCOMPARE(sk_udp_init(&node, 0, 0), 0);
    QCOMPARE(localPort(node), uint16_t(0));
    // Time-out 0: a fresh UDP socket is writable at once.
    QCOMPARE(sk_udp_send(node, "hello", 5, loopback, receiver.port, 0), 0);
    char buffer[16] = {};
    QCOMPARE(sk_udp_receive(receiver.node, buffer, sizeof buffer, 1000000, 0), 5);
    QCOMPARE(QByteArray(buffer, 5), QByteArray("hello"));
    QCOMPARE(sk_udp_exit(node), 0);
}

void tst_sk_udptcp::newestDatagramDropsOlderOnes()
{
    Receiver receiver;
    // The receiver sends all three datagrams to its own port, so they queue in arrival order
    // before any receive.
    for (const char* text : {"one", "two", "three"})
        QCOMPARE(sendText(receiver.node, text, receiver.port), 0);
    char buffer[16] = {};
    // SK_UDP_NEWEST returns the last queued datagram ("three", 5 bytes) and drops the earlier
    // ones. The zero-time-out receive after it therefore finds nothing and reports SK_TIMEOUT.
    QCOMPARE(sk_udp_receive(receiver.node, buffer, sizeof buffer, 1000000, SK_UDP_NEWEST), 5);
    QCOMPARE(QByteArray(buffer, 5), QByteArray("three"));
    QCOMPARE(sk_udp_receive(receiver.node, buffer, sizeof buffer, 0, 0), int(SK_TIMEOUT));
}

void tst_sk_udptcp::fullBufferNeedsFlag_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("result");
    // The buffer in the test holds 100 bytes. Without SK_UDP_FULL_OK, a datagram that fills it
    // exactly is reported as SK_TRUNCATED, the same as a longer one. With the flag, both 100 and
    // 150 bytes give 100, and the last 50 of the 150 are lost. A 99-byte datagram leaves one spare
    // byte and passes either way. SK_UDP_NEWEST alone does not count as SK_UDP_FULL_OK.
    QTest::newRow("filling, no flag") << 100 << 0 << int(SK_TRUNCATED);
    QTest::newRow("filling, flag 2") << 100 << int(SK_UDP_FULL_OK) << 100;
    QTest::newRow("cut off, flag 2") << 150 << int(SK_UDP_FULL_OK) << 100;
    QTest::newRow("cut off, no flag") << 150 << 0 << int(SK_TRUNCATED);
    QTest::newRow("one byte less") << 99 << 0 << 99;
    QTest::newRow("newest filling") << 100 << int(SK_UDP_NEWEST) << int(SK_TRUNCATED);
}

void tst_sk_udptcp::fullBufferNeedsFlag()
{
    QFETCH(int, length);
    QFETCH(int, flags);
    QFETCH(int, result);
    Receiver receiver;
    QCOMPARE(sendText(receiver.node, QByteArray(length, 'x'), receiver.port), 0);
    char buffer[100];
    // The flags column is an int in the data table, so it is narrowed here to the uint16_t flag
    // type.
    QCOMPARE(sk_udp_receive(receiver.node, buffer, sizeof buffer, 1000000, uint16_t(flags)), result);
}

void tst_sk_udptcp::receiveTimesOut()
{
    Receiver receiver;
    char buffer[16];
    QElapsedTimer clock;
    clock.start();
    // 150000 µs is 150 ms. The lower bound allows 10 ms for timer granularity, and the upper bound
    // catches a wait far longer than requested.
    QCOMPARE(sk_udp_receive(receiver.node, buffer, sizeof buffer, 150000, 0), int(SK_TIMEOUT));
    QVERIFY(clock.elapsed() >= 140);
    QVERIFY(clock.elapsed() < 1000);
}

void tst_sk_udptcp::senderIsReported()
{
    Receiver receiver;
    // A second Receiver is used as the sender because it is bound to a known port, which the
    // receiver must then report as the source.
    Receiver sender;
    QCOMPARE(sendText(sender.node, "hi", receiver.port), 0);
    char buffer[16];
    uint32_t address = 0;
    uint16_t port = 0;
    // Address and port come back in host order, so they compare directly with loopback and
    // sender.port.
    QCOMPARE(sk_udp_receive_from(receiver.node, buffer, sizeof buffer, &address, &port, 1000000, 0), 2);
    QCOMPARE(address, loopback);
    QCOMPARE(port, sender.port);
}

void tst_sk_udptcp::badLengthsAndBuffersAreRefused_data()
{
    // call selects one of the switch cases in the test below. The size column holds 0, negative
    // sizes, or a valid 16 together with a null buffer.
    QTest::addColumn<int>("call");
    QTest::addColumn<int>("size");
    QTest::newRow("UDP send, negative length") << 0 << -1;
    QTest::newRow("UDP receive, size 0") << 1 << 0;
    QTest::newRow("UDP receive, negative size") << 1 << -100;
    QTest::newRow("UDP receive from, size 0") << 2 << 0;
    QTest::newRow("UDP receive, no buffer") << 3 << 16;
    QTest::newRow("TCP send, negative length") << 4 << -1;
    QTest::newRow("TCP receive, size 0") << 5 << 0;
    QTest::newRow("TCP server receive, negative size") << 6 << -1;
}

void tst_sk_udptcp::badLengthsAndBuffersAreRefused()
{
    QFETCH(int, call);
    QFETCH(int, size);
    Receiver receiver;
    sk_socket* server = nullptr;
    // With flags 0, nothing is accepted before the switch. In case 6 the refused call must
    // therefore leave connection null rather than accept the waiting client.
    QCOMPARE(sk_tcp_server_init(&server, 0, 0), 0);
    sk_socket* client = nullptr;
    QCOMPARE(sk_tcp_client_init(&client, loopback, localPort(server)), 0);
    // Waiting data would make a call that passed the check return at once.
    QCOMPARE(sendText(receiver.node, "data", receiver.port), 0);
    QCOMPARE(sk_tcp_send(client, "data", 4, 100000), 0);

    char buffer[16];
    sk_socket* connection = nullptr;
    int result = 0;
    switch (call) {
    case 0: result = sk_udp_send(receiver.node, buffer, size, loopback, receiver.port, 0); break;
    case 1: result = sk_udp_receive(receiver.node, buffer, size, 0, 0); break;
    case 2: result = sk_udp_receive_from(receiver.node, buffer, size, nullptr, nullptr, 0, 0); break;
    case 3: result = sk_udp_receive(receiver.node, nullptr, size, 0, 0); break;
    case 4: result = sk_tcp_send(client, buffer, size, 0); break;
    case 5: result = sk_tcp_receive(client, buffer, size, 0); break;
    case 6: result = sk_tcp_server_receive(server, &connection, buffer, size, 0); break;
    }
    QCOMPARE(result, int(SK_ERROR));
    QVERIFY(!connection);
    // Nothing was consumed.
    QCOMPARE(sk_udp_receive(receiver.node, buffer, sizeof buffer, 0, 0), 4);
    QCOMPARE(sk_tcp_exit(client), 0);
    QCOMPARE(sk_tcp_exit(server), 0);
}

void tst_sk_udptcp::exitReleasesTheDescriptor()
{
    const int before = openDescriptors();
    sk_socket* udp = nullptr;
    // The broadcast flag is included to check that it does not change how many descriptors are
    // used or released.
    QCOMPARE(sk_udp_init(&udp, 0, SK_UDP_ANY_PORT | SK_UDP_BROADCAST), 0);
    sk_socket* server = nullptr;
    QCOMPARE(sk_tcp_server_init(&server, 0, SK_TCP_MANY), 0);
    sk_socket* clients[2] = {};
    sk_socket* connection = nullptr;
    char buffer[4];
    // SK_TCP_MANY lets the server accept the second client while the first connection is still
    // open. Each iteration accepts the client that has just connected.
    for (sk_socket*& client : clients) {
        QCOMPARE(sk_tcp_client_init(&client, loopback, localPort(server)), 0);
        QCOMPARE(sk_tcp_server_receive(server, &connection, buffer, sizeof buffer, 1000000), int(SK_NEW_CONNECTION));
    }
    // Six descriptors: the UDP socket, the listening socket, two clients and the two accepted
    // connections.
    QCOMPARE(openDescriptors(), before + 6);
    QCOMPARE(sk_udp_exit(udp), 0);
    // The server takes its two connections with it.
    QCOMPARE(sk_tcp_exit(server), 0);
    for (sk_socket* client : clients)
        QCOMPARE(sk_tcp_exit(client), 0);
    // After the exits, the count must return exactly to its starting value, with no descriptor
    // left open.
    QCOMPARE(openDescriptors(), before);
}

void tst_sk_udptcp::name2ip_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<uint>("address");
    QTest::newRow("loopback") << QByteArray("127.0.0.1") << uint(0x7f000001);
    // Not a reachable address: converted as text only, never contacted.
    QTest::newRow("first byte most significant") << QByteArray("10.20.30.40") << uint(0x0a141e28);
    QTest::newRow("all ones") << QByteArray("255.255.255.255") << uint(0xffffffff);
    QTest::newRow("host name") << QByteArray("localhost") << uint(0x7f000001);
    QTest::newRow("no host name") << QByteArray("no such host!") << uint(0);
    QTest::newRow("empty") << QByteArray("") << uint(0);
}

void tst_sk_udptcp::name2ip()
{
    QFETCH(QByteArray, text);
    QFETCH(uint, address);
    QCOMPARE(uint(sk_ip_name2ip(text.constData())), address);
}

void tst_sk_udptcp::num2ipAndBack_data()
{
    QTest::addColumn<uint>("w");
    QTest::addColumn<uint>("x");
    QTest::addColumn<uint>("y");
    QTest::addColumn<uint>("z");
    QTest::addColumn<uint>("address");
    QTest::newRow("loopback") << 127u << 0u << 0u << 1u << uint(0x7f000001);
    QTest::newRow("bytes in order") << 1u << 2u << 3u << 4u << uint(0x01020304);
    QTest::newRow("255s") << 255u << 255u << 255u << 255u << uint(0xffffffff);
    QTest::newRow("w 256") << 256u << 0u << 0u << 1u << 0u;
    QTest::newRow("x 256") << 1u << 256u << 0u << 1u << 0u;
    QTest::newRow("y 256") << 1u << 0u << 256u << 1u << 0u;
    QTest::newRow("z 256") << 1u << 0u << 0u << 256u << 0u;
}

void tst_sk_udptcp::num2ipAndBack()
{
    QFETCH(uint, w);
    QFETCH(uint, x);
    QFETCH(uint, y);
    QFETCH(uint, z);
    QFETCH(uint, address);
    QCOMPARE(uint(sk_ip_num2ip(w, x, y, z)), address);
    // A zero address marks a refused conversion, so the round trip back to four bytes is checked
    // only for valid rows.
    if (address == 0)
        return;
    uint8_t bytes[4] = {};
    QCOMPARE(sk_ip_ip2num(&bytes[0], &bytes[1], &bytes[2], &bytes[3], address), 0);
    QCOMPARE(uint(bytes[0]), w);
    QCOMPARE(uint(bytes[1]), x);
    QCOMPARE(uint(bytes[2]), y);
    QCOMPARE(uint(bytes[3]), z);
}

void tst_sk_udptcp::tcpServerAcceptsOneAtATimeWithoutFlag_data()
{
    QTest::addColumn<int>("flags");
    QTest::newRow("one at a time") << 0;
    QTest::newRow("several (flag 1)") << int(SK_TCP_MANY);
}

void tst_sk_udptcp::tcpServerAcceptsOneAtATimeWithoutFlag()
{
    QFETCH(int, flags);
    sk_socket* server = nullptr;
    QCOMPARE(sk_tcp_server_init(&server, 0, uint16_t(flags)), 0);
    const uint16_t port = localPort(server);
    QVERIFY(port != 0);
    char buffer[16] = {};
    sk_socket* first = nullptr;
    sk_socket* second = nullptr;
    QCOMPARE(sk_tcp_client_init(&first, loopback, port), 0);
    sk_socket* firstConnection = nullptr;
    QCOMPARE(sk_tcp_server_receive(server, &firstConnection, buffer, sizeof buffer, 1000000), int(SK_NEW_CONNECTION));
    uint16_t peerPort = 0;
    // The accepted connection's peer port equals the first client's local port, which shows that
    // firstConnection belongs to that client.
    QCOMPARE(sk_ip_getpeeraddr(firstConnection, nullptr, &peerPort), 0);
    QCOMPARE(peerPort, localPort(first));

    // The system completes the second connection in the backlog either way.
    QCOMPARE(sk_tcp_client_init(&second, loopback, port), 0);
    sk_socket* reported = nullptr;
    const int result = sk_tcp_server_receive(server, &reported, buffer, sizeof buffer, 200000);
    // With SK_TCP_MANY the waiting client is reported as a second, distinct connection. Without
    // it, the server keeps serving firstConnection and reports SK_TIMEOUT until that connection
    // ends.
    if (flags & SK_TCP_MANY) {
        QCOMPARE(result, int(SK_NEW_CONNECTION));
        QVERIFY(reported != firstConnection);
        // Exiting the server also closes both connections it accepted, as
        // exitReleasesTheDescriptor counts.
        QCOMPARE(sk_tcp_exit(server), 0);
    } else {
        QCOMPARE(result, int(SK_TIMEOUT));
        QCOMPARE(sk_tcp_send(first, "abc", 3, 100000), 0);
        // Data on the connection being served is reported with that connection in reported and the
        // byte count as the result.
        QCOMPARE(sk_tcp_server_receive(server, &reported, buffer, sizeof buffer, 1000000), 3);
        QCOMPARE(reported, firstConnection);
        QCOMPARE(QByteArray(buffer, 3), QByteArray("abc"));
        QCOMPARE(sk_tcp_exit(first), 0);
        QCOMPARE(sk_tcp_server_receive(server, &reported, buffer, sizeof buffer, 1000000), int(SK_CONNECTION_CLOSED));
        QCOMPARE(reported, firstConnection);
        // Only after firstConnection is released can the server accept the client waiting in the
        // backlog.
        QCOMPARE(sk_tcp_exit(firstConnection), 0);
        // Only now the second client is accepted.
        QCOMPARE(sk_tcp_server_receive(server, &reported, buffer, sizeof buffer, 1000000), int(SK_NEW_CONNECTION));
        QCOMPARE(sk_tcp_send(reported, "xy", 2, 100000), 0);
        QCOMPARE(sk_tcp_receive(second, buffer, sizeof buffer, 1000000), 2);
        QCOMPARE(sk_tcp_exit(server), 0);
        // first was already exited in this branch; clearing it skips the exit at the end.
        first = nullptr;
    }
    if (first)
        QCOMPARE(sk_tcp_exit(first), 0);
    QCOMPARE(sk_tcp_exit(second), 0);
}

void tst_sk_udptcp::tcpSendToClosedPeerFailsWithoutSignal()
{
    sk_socket* server = nullptr;
    QCOMPARE(sk_tcp_server_init(&server, 0, 0), 0);
    sk_socket* client = nullptr;
    QCOMPARE(sk_tcp_client_init(&client, loopback, localPort(server)), 0);
    sk_socket* connection = nullptr;
    char buffer[4];
    QCOMPARE(sk_tcp_server_receive(server, &connection, buffer, sizeof buffer, 1000000), int(SK_NEW_CONNECTION));
    // Exiting the server also closes the accepted connection, so the client now writes to a closed
    // peer.
    QCOMPARE(sk_tcp_exit(server), 0);
    // The first send after the peer closed is answered with a reset; a later
    // one fails. A SIGPIPE would end this test program.
    int result = 0;
    // Up to 20 tries, 10 ms apart, give the reset time to arrive. The loop stops at the first send
    // that does not return 0.
    for (int i = 0; i < 20 && result == 0; ++i) {
        result = sk_tcp_send(client, "data", 4, 100000);
        QTest::qWait(10);
    }
    QCOMPARE(result, int(SK_ERROR));
    QCOMPARE(sk_tcp_exit(client), 0);
}

void tst_sk_udptcp::tcpSendToPeerThatDoesNotReadTimesOut_data()
{
    QTest::addColumn<uint>("timeout");
    // Time-out 0 only checks whether the socket is writable. The send must still report
    // SK_TIMEOUT, because 16 MiB cannot fit in the buffers.
    QTest::newRow("0: look without waiting") << 0u;
    QTest::newRow("0.2 s") << 200000u;
}

void tst_sk_udptcp::tcpSendToPeerThatDoesNotReadTimesOut()
{
    QFETCH(uint, timeout);
    SilentPeer peer;
    sk_socket* client = nullptr;
    QCOMPARE(sk_tcp_client_init(&client, loopback, peer.port), 0);
    peer.accept();
    QVERIFY(peer.connection >= 0);
    // Far more than the buffers of both ends can hold.
    const QByteArray data(16 * 1024 * 1024, 'x');

    // A send that blocks is ended by the peer hanging up after a while,
    // so that the test fails instead of hanging.
    std::promise<void> returned;
    // The future is moved into the thread. set_value after the send wakes the thread at once, so
    // the 5 s wait applies only to a send that has not returned.
    std::thread watchdog([&peer, done = returned.get_future()] {
        if (done.wait_for(std::chrono::seconds(5)) == std::future_status::timeout)
            peer.hangUp();
    });
    QElapsedTimer clock;
    clock.start();
    const int result = sk_tcp_send(client, data.constData(), data.size(), timeout);
    const qint64 elapsed = clock.elapsed();
    returned.set_value();
    // The thread is joined before any check. A failing QCOMPARE returns early, and a std::thread
    // still joinable at destruction calls std::terminate.
    watchdog.join();

    QCOMPARE(result, int(SK_TIMEOUT));
    // The bounds allow 1 ms of rounding below the time-out and 500 ms above it. For 200000 µs that
    // means 199 ≤ elapsed < 700; for 0 it means elapsed < 500.
    QVERIFY2(elapsed >= qint64(timeout / 1000) - 1, qPrintable(QString::number(elapsed)));
    QVERIFY2(elapsed < qint64(timeout / 1000) + 500, qPrintable(QString::number(elapsed)));
    QCOMPARE(sk_tcp_exit(client), 0);
}

// A main without a GUI that still creates an application object, which QTest::qWait needs. The moc
// include is required because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_sk_udptcp)
#include "tst_sk_udptcp.moc"
