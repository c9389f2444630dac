#include "sk_udptcp.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <limits>
#include <netdb.h>
#include <netinet/in.h>
#include <new>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

// One socket. A TCP server links its accepted connections through `next`
// (newest first); each connection points back through `previous` to the
// connection before it or, for the first, to the server. `watched` holds the
// descriptors a wait looks at: the node's own socket and, for a server, those
// of its connections (without its own while it may accept no other).
struct sk_socket
{
    int descriptor = -1;
    uint16_t flags = 0;
    std::vector<int> watched;
    sk_socket* previous = nullptr;
    sk_socket* next = nullptr;
};

namespace {

using Clock = std::chrono::steady_clock;

// A node that owns the descriptor and watches it; null, with the descriptor
// closed, when there is no memory for it.
sk_socket* wrapDescriptor(int descriptor, uint16_t flags)
{
    sk_socket* created = new (std::nothrow) sk_socket;
    if (!created) {
        close(descriptor);
        return nullptr;
    }
    created->descriptor = descriptor;
    created->flags = flags;
    created->watched.push_back(descriptor);
    return created;
}

int createNode(sk_socket** node, int type, uint16_t flags)
{
    int descriptor = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (descriptor == 0) {
        // Descriptor 0 is where standard input belongs; take the next one.
        const int second = socket(AF_INET, type | SOCK_CLOEXEC, 0);
        close(descriptor);
        descriptor = second;
    }
    if (descriptor < 0)
        return SK_ERROR;
    *node = wrapDescriptor(descriptor, flags);
    return *node ? SK_OK : SK_ERROR;
}

// For init functions whose set-up step failed: leaves nothing open.
int discard(sk_socket* node)
{
    close(node->descriptor);
    delete node;
    return SK_ERROR;
}

sockaddr_in socketAddress(uint32_t address, uint16_t port)
{
    sockaddr_in result = {};
    result.sin_family = AF_INET;
    result.sin_addr.s_addr = htonl(address);
    result.sin_port = htons(port);
    return result;
}

// Waits until one of the node's watched descriptors is ready for `events`.
// Returns the ready descriptor, -1 when the deadline passes or -2 when the
// wait failed. Signals that interrupt the wait do not shorten or end it.
int waitReady(const sk_socket* node, short events, Clock::time_point deadline)
{
    std::vector<pollfd> set;
    for (const int descriptor : node->watched)
        set.push_back(pollfd{descriptor, events, 0});
    for (;;) {
        const auto left = std::max(Clock::duration::zero(), deadline - Clock::now());
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
        const timespec wait = {time_t(seconds.count()),
                               long(std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds).count())};
        const int ready = ppoll(set.data(), set.size(), &wait, nullptr);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return SK_ERROR;
        if (ready == 0)
            return SK_TIMEOUT;
        for (const pollfd& entry : set) {
            // Errors and hang-ups count as ready: the following call reports them.
            if (entry.revents != 0)
                return entry.fd;
        }
        return SK_ERROR;
    }
}

// What an attempt gives when the socket would have blocked after all: it had
// room or data for less than the whole call, or its readiness was gone.
constexpr int notReady = std::numeric_limits<int>::min();

bool wouldBlock()
{
    return errno == EAGAIN || errno == EWOULDBLOCK;
}

// Calls `attempt` with the ready descriptor each time one of the node's
// sockets is ready for `events`, until it gives a result or the time-out has
// passed. The attempts never block, so the time-out bounds the whole call,
// not only the wait before it.
template <typename Attempt>
int whenReady(const sk_socket* node, short events, uint32_t timeout, Attempt attempt)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::microseconds(timeout);
    for (;;) {
        const int ready = waitReady(node, events, deadline);
        if (ready < 0)
            return ready;
        const int result = attempt(ready);
        if (result != notReady)
            return result;
        if (Clock::now() >= deadline)
            return SK_TIMEOUT;
    }
}

bool readableNow(int descriptor)
{
    pollfd entry = {descriptor, POLLIN, 0};
    int ready;
    do {
        ready = poll(&entry, 1, 0);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

ssize_t receiveFrom(int descriptor, void* buffer, int size, sockaddr_storage* from)
{
    ssize_t received;
    do {
        socklen_t length = sizeof *from;
        received = recvfrom(descriptor, buffer, size_t(size), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(from),
                            from ? &length : nullptr);
    } while (received < 0 && errno == EINTR);
    return received;
}

int sendBytes(const sk_socket* node, const void* data, int length, const sockaddr_in* to, uint32_t timeout)
{
    if (!node || length < 0 || (!data && length > 0))
        return SK_ERROR;
    const char* next = static_cast<const char*>(data);
    size_t left = size_t(length);
    return whenReady(node, POLLOUT, timeout, [&](int) -> int {
        ssize_t sent;
        do {
            // MSG_NOSIGNAL: a peer that has gone away gives an error, not SIGPIPE.
            sent = sendto(node->descriptor, next, left, MSG_DONTWAIT | MSG_NOSIGNAL,
                          reinterpret_cast<const sockaddr*>(to), to ? sizeof *to : 0);
        } while (sent < 0 && errno == EINTR);
        if (sent < 0)
            return wouldBlock() ? notReady : SK_ERROR;
        // A datagram goes out whole; a stream takes what fits and waits for
        // room for the rest.
        if (to && size_t(sent) != left)
            return SK_ERROR;
        next += sent;
        left -= size_t(sent);
        return left == 0 ? SK_OK : notReady;
    });
}

int udpReceive(sk_socket* node, void* buffer, int size, sockaddr_storage* from, uint32_t timeout, uint16_t flags)
{
    if (!node || !buffer || size <= 0)
        return SK_ERROR;
    return whenReady(node, POLLIN, timeout, [&](int) -> int {
        ssize_t received = receiveFrom(node->descriptor, buffer, size, from);
        if (received < 0 && wouldBlock())
            return notReady;
        if (flags & SK_UDP_NEWEST) {
            while (received >= 0) {
                const ssize_t newer = receiveFrom(node->descriptor, buffer, size, from);
                if (newer < 0 && wouldBlock())
                    break;
                received = newer;
            }
        }
        if (received < 0)
            return SK_ERROR;
        // A datagram that fills the buffer may have been cut off.
        if (received == size && !(flags & SK_UDP_FULL_OK))
            return SK_TRUNCATED;
        return int(received);
    });
}

int membership(sk_socket* node, int option, uint32_t group)
{
    if (!node)
        return SK_ERROR;
    ip_mreq request = {};
    request.imr_multiaddr.s_addr = htonl(group);
    request.imr_interface.s_addr = htonl(INADDR_ANY);
    return setsockopt(node->descriptor, IPPROTO_IP, option, &request, sizeof request) == 0 ? SK_OK : SK_ERROR;
}

int closeDescriptor(int descriptor)
{
    // On Linux the descriptor is released even when close reports EINTR, so
    // it is never closed twice.
    return close(descriptor) == 0 || errno == EINTR ? SK_OK : SK_ERROR;
}

void unwatch(sk_socket* node, int descriptor)
{
    node->watched.erase(std::remove(node->watched.begin(), node->watched.end(), descriptor), node->watched.end());
}

// Closes one accepted connection and unlinks it from its server; a server
// left without connections accepts again.
int subConnection(sk_socket* server, sk_socket* connection)
{
    const int result = closeDescriptor(connection->descriptor);
    connection->previous->next = connection->next;
    if (connection->next)
        connection->next->previous = connection->previous;
    unwatch(server, connection->descriptor);
    if (!server->next && std::find(server->watched.begin(), server->watched.end(), server->descriptor)
                             == server->watched.end())
        server->watched.insert(server->watched.begin(), server->descriptor);
    delete connection;
    return result;
}

int acceptConnection(sk_socket* server, sk_socket** connection)
{
    int descriptor;
    do {
        descriptor = accept4(server->descriptor, nullptr, nullptr, SOCK_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    // The connection may have gone again since the wait saw it.
    if (descriptor < 0)
        return wouldBlock() ? notReady : SK_ERROR;
    sk_socket* created = wrapDescriptor(descriptor, 0);
    if (!created)
        return SK_ERROR;
    created->previous = server;
    created->next = server->next;
    if (server->next)
        server->next->previous = created;
    server->next = created;
    server->watched.push_back(descriptor);
    if (!(server->flags & SK_TCP_MANY))
        unwatch(server, server->descriptor);
    *connection = created;
    return SK_NEW_CONNECTION;
}

int tcpReceiveOn(int descriptor, void* buffer, int size)
{
    ssize_t received;
    do {
        received = recv(descriptor, buffer, size_t(size), MSG_DONTWAIT);
    } while (received < 0 && errno == EINTR);
    if (received < 0)
        return wouldBlock() ? notReady : SK_ERROR;
    return received == 0 ? SK_CONNECTION_CLOSED : int(received);
}

int addressOf(int (*query)(int, sockaddr*, socklen_t*), sk_socket* node, uint32_t* address, uint16_t* port)
{
    if (!node)
        return SK_ERROR;
    sockaddr_storage storage = {};
    socklen_t length = sizeof storage;
    if (query(node->descriptor, reinterpret_cast<sockaddr*>(&storage), &length) != 0 || storage.ss_family != AF_INET)
        return SK_ERROR;
    const sockaddr_in& in = reinterpret_cast<const sockaddr_in&>(storage);
    if (address)
        *address = ntohl(in.sin_addr.s_addr);
    if (port)
        *port = ntohs(in.sin_port);
    return SK_OK;
}

} // namespace

int sk_udp_init(sk_socket** node, uint16_t port, uint16_t flags)
{
    if (!node)
        return SK_ERROR;
    sk_socket* created = nullptr;
    if (createNode(&created, SOCK_DGRAM, flags) != SK_OK)
        return SK_ERROR;
    const int on = 1;
    if ((flags & SK_UDP_BROADCAST) && setsockopt(created->descriptor, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0)
        return discard(created);
    if ((flags & SK_UDP_ANY_PORT) || port != 0) {
        const sockaddr_in local = socketAddress(INADDR_ANY, (flags & SK_UDP_ANY_PORT) ? 0 : port);
        if (bind(created->descriptor, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
            return discard(created);
    }
    *node = created;
    return SK_OK;
}

int sk_udp_send(sk_socket* node, const void* data, int length, uint32_t address, uint16_t port, uint32_t timeout)
{
    const sockaddr_in to = socketAddress(address, port);
    return sendBytes(node, data, length, &to, timeout);
}

int sk_udp_receive(sk_socket* node, void* buffer, int size, uint32_t timeout, uint16_t flags)
{
    return udpReceive(node, buffer, size, nullptr, timeout, flags);
}

int sk_udp_receive_from(sk_socket* node, void* buffer, int size, uint32_t* address, uint16_t* port,
                        uint32_t timeout, uint16_t flags)
{
    sockaddr_storage from = {};
    const int result = udpReceive(node, buffer, size, &from, timeout, flags);
    if (result < 0)
        return result;
    if (from.ss_family != AF_INET)
        return SK_ERROR;
    const sockaddr_in& in = reinterpret_cast<const sockaddr_in&>(from);
    if (address)
        *address = ntohl(in.sin_addr.s_addr);
    if (port)
        *port = ntohs(in.sin_port);
    return result;
}

int sk_udp_joingroup(sk_socket* node, uint32_t group)
{
    return membership(node, IP_ADD_MEMBERSHIP, group);
}

int sk_udp_dropgroup(sk_socket* node, uint32_t group)
{
    return membership(node, IP_DROP_MEMBERSHIP, group);
}

int sk_udp_setmulticast(sk_socket* node, int timeToLive, int loopback)
{
    if (!node)
        return SK_ERROR;
    if (timeToLive != 0
        && setsockopt(node->descriptor, IPPROTO_IP, IP_MULTICAST_TTL, &timeToLive, sizeof timeToLive) != 0)
        return SK_ERROR;
    if (loopback != -1) {
        const int on = loopback != 0;
        if (setsockopt(node->descriptor, IPPROTO_IP, IP_MULTICAST_LOOP, &on, sizeof on) != 0)
            return SK_ERROR;
    }
    return SK_OK;
}

int sk_udp_exit(sk_socket* node)
{
    if (!node)
        return SK_ERROR;
    const int result = closeDescriptor(node->descriptor);
    delete node;
    return result;
}

int sk_tcp_client_init(sk_socket** node, uint32_t address, uint16_t port)
{
    if (!node)
        return SK_ERROR;
    sk_socket* created = nullptr;
    if (createNode(&created, SOCK_STREAM, 0) != SK_OK)
        return SK_ERROR;
    const sockaddr_in to = socketAddress(address, port);
    if (connect(created->descriptor, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        if (errno != EINTR)
            return discard(created);
        // An interrupted connect goes on by itself: wait for its outcome.
        pollfd entry = {created->descriptor, POLLOUT, 0};
        int ready;
        do {
            ready = poll(&entry, 1, -1);
        } while (ready < 0 && errno == EINTR);
        int error = 0;
        socklen_t length = sizeof error;
        if (ready <= 0 || getsockopt(created->descriptor, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return discard(created);
    }
    *node = created;
    return SK_OK;
}

int sk_tcp_server_init(sk_socket** node, uint16_t port, uint16_t flags)
{
    if (!node)
        return SK_ERROR;
    sk_socket* created = nullptr;
    // Non-blocking, so that accepting never waits past the time-out.
    if (createNode(&created, SOCK_STREAM | SOCK_NONBLOCK, flags) != SK_OK)
        return SK_ERROR;
    const int on = 1;
    const sockaddr_in local = socketAddress(INADDR_ANY, port);
    if (setsockopt(created->descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
        || bind(created->descriptor, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0
        || listen(created->descriptor, 5) != 0)
        return discard(created);
    *node = created;
    return SK_OK;
}

int sk_tcp_server_receive(sk_socket* server, sk_socket** connection, void* buffer, int size, uint32_t timeout)
{
    if (!server || !connection || !buffer || size <= 0)
        return SK_ERROR;
    return whenReady(server, POLLIN, timeout, [&](int ready) -> int {
        if (ready == server->descriptor)
            return acceptConnection(server, connection);
        // The first connection in the list whose socket is ready.
        for (sk_socket* open = server->next; open; open = open->next) {
            if (open->descriptor == ready || readableNow(open->descriptor)) {
                const int result = tcpReceiveOn(open->descriptor, buffer, size);
                if (result != notReady)
                    *connection = open;
                return result;
            }
        }
        return SK_ERROR;
    });
}

int sk_tcp_receive(sk_socket* node, void* buffer, int size, uint32_t timeout)
{
    if (!node || !buffer || size <= 0)
        return SK_ERROR;
    return whenReady(node, POLLIN, timeout, [&](int) -> int { return tcpReceiveOn(node->descriptor, buffer, size); });
}

int sk_tcp_send(sk_socket* node, const void* data, int length, uint32_t timeout)
{
    return sendBytes(node, data, length, nullptr, timeout);
}

int sk_tcp_exit(sk_socket* node)
{
    if (!node)
        return SK_ERROR;
    if (node->previous) {
        sk_socket* server = node->previous;
        while (server->previous)
            server = server->previous;
        return subConnection(server, node);
    }
    while (node->next)
        subConnection(node, node->next);
    const int result = closeDescriptor(node->descriptor);
    delete node;
    return result;
}

uint32_t sk_ip_name2ip(const char* name)
{
    if (!name)
        return 0;
    in_addr dotted = {};
    if (inet_pton(AF_INET, name, &dotted) == 1)
        return ntohl(dotted.s_addr);
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found)
        return 0;
    const uint32_t address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(found);
    return address;
}

uint32_t sk_ip_num2ip(unsigned w, unsigned x, unsigned y, unsigned z)
{
    if (w > 255 || x > 255 || y > 255 || z > 255)
        return 0;
    return uint32_t(w) << 24 | uint32_t(x) << 16 | uint32_t(y) << 8 | uint32_t(z);
}

int sk_ip_ip2num(uint8_t* w, uint8_t* x, uint8_t* y, uint8_t* z, uint32_t address)
{
    if (!w || !x || !y || !z)
        return SK_ERROR;
    *w = uint8_t(address >> 24);
    *x = uint8_t(address >> 16);
    *y = uint8_t(address >> 8);
    *z = uint8_t(address);
    return SK_OK;
}

int sk_ip_getpeeraddr(sk_socket* node, uint32_t* address, uint16_t* port)
{
    return addressOf(getpeername, node, address, port);
}

int sk_ip_getsockaddr(sk_socket* node, uint32_t* address, uint16_t* port)
{
    return addressOf(getsockname, node, address, port);
}
