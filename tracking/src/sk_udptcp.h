// sk_udptcp: a small layer of plain functions over IPv4 BSD sockets. UDP and
// TCP sockets send and receive within a time-out, a TCP server keeps the
// list of its connections, and IPv4 addresses convert between text, bytes
// and numbers.
//
// Addresses are 32-bit numbers in host byte order (w.x.y.z is
// w << 24 | x << 16 | y << 8 | z), ports are in host byte order and time-outs
// are in microseconds (0 looks without waiting). The time-out bounds the whole
// send or receive, not only the wait for the socket: a call never blocks
// longer, whatever the peer does. Every function returns one of the result
// codes below and writes no out value when it fails. A node must be used by
// one thread at a time.
#ifndef SK_UDPTCP_H
#define SK_UDPTCP_H

#include <cstdint>

enum {
    SK_OK = 0,
    SK_TIMEOUT = -1,            // the socket did not become ready in time
    SK_ERROR = -2,              // creation, option, bind, connect, wait, send or receive failed
    SK_TRUNCATED = -3,          // the UDP datagram does not fit the buffer
    SK_NEW_CONNECTION = -21,    // a TCP server accepted a connection (no data)
    SK_CONNECTION_CLOSED = -22  // the TCP peer closed the connection
};

// Flags of sk_udp_init.
enum {
    SK_UDP_BROADCAST = 1, // allow sending to broadcast addresses
    SK_UDP_ANY_PORT = 4   // bind to a port the system chooses, whatever the port argument
};

// Flags of sk_udp_receive and sk_udp_receive_from.
enum {
    SK_UDP_NEWEST = 1,    // return the newest waiting datagram, dropping older ones
    SK_UDP_FULL_OK = 2    // accept a datagram that fills the whole buffer
};

// Flag of sk_tcp_server_init.
enum {
    SK_TCP_MANY = 1       // hold several connections at once
};

struct sk_socket;

// UDP. Without SK_UDP_ANY_PORT the socket is bound to `port` on every local
// address; port 0 leaves it unbound (it can still send).
int sk_udp_init(sk_socket** node, uint16_t port, uint16_t flags);
// Sends `length` bytes as one datagram: 0 when all went out, -1 when the
// socket did not become writable in time, -2 otherwise.
int sk_udp_send(sk_socket* node, const void* data, int length, uint32_t address, uint16_t port, uint32_t timeout);
int sk_udp_receive(sk_socket* node, void* buffer, int size, uint32_t timeout, uint16_t flags);
// As sk_udp_receive; `address` and `port` may be null.
int sk_udp_receive_from(sk_socket* node, void* buffer, int size, uint32_t* address, uint16_t* port,
                        uint32_t timeout, uint16_t flags);
int sk_udp_joingroup(sk_socket* node, uint32_t group);
int sk_udp_dropgroup(sk_socket* node, uint32_t group);
// Sets the multicast time-to-live unless it is 0, and multicast loopback on
// (non-zero) or off (0) unless it is -1.
int sk_udp_setmulticast(sk_socket* node, int timeToLive, int loopback);
// Closes the socket and frees the node, also when closing failed (-2): the
// node must not be used again either way.
int sk_udp_exit(sk_socket* node);

// TCP.
int sk_tcp_client_init(sk_socket** node, uint32_t address, uint16_t port);
int sk_tcp_server_init(sk_socket** node, uint16_t port, uint16_t flags);
// Waits on the server and its connections: -21 with a new connection in
// `connection`, or the number of bytes received from the connection reported
// in `connection`, or -1, -2, -22 (that connection was closed by its peer).
int sk_tcp_server_receive(sk_socket* server, sk_socket** connection, void* buffer, int size, uint32_t timeout);
int sk_tcp_receive(sk_socket* node, void* buffer, int size, uint32_t timeout);
// 0 when all bytes went out, -1 when the peer did not take them all within
// the time-out (part of them may have gone out: the stream is then out of
// step and is best closed), -2 otherwise.
int sk_tcp_send(sk_socket* node, const void* data, int length, uint32_t timeout);
// Closes a server with all its connections, a client, or one accepted
// connection (after which its server accepts again when it holds no other).
// The node is freed in every case.
int sk_tcp_exit(sk_socket* node);

// Addresses.
// Dotted decimal text converts without a name look-up; other text is looked
// up as a host name and its first IPv4 address returned. 0 when neither works.
uint32_t sk_ip_name2ip(const char* name);
// 0 when a component exceeds 255.
uint32_t sk_ip_num2ip(unsigned w, unsigned x, unsigned y, unsigned z);
int sk_ip_ip2num(uint8_t* w, uint8_t* x, uint8_t* y, uint8_t* z, uint32_t address);
// The peer's or the local address of a socket; either out value may be null.
int sk_ip_getpeeraddr(sk_socket* node, uint32_t* address, uint16_t* port);
int sk_ip_getsockaddr(sk_socket* node, uint32_t* address, uint16_t* port);

#endif // SK_UDPTCP_H
