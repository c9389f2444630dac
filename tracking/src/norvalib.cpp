// Measurement protocol library: one UDP socket per handle, the decoder of the
// tracking server's text datagrams and the command channel back to it.
#include "norvalib.h"
#include "norvalib_p.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <thread>

#include <arpa/inet.h>
#include <locale.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

enum LastError { NoError = 0, TimeoutError = 1, SocketError = 2, ParseError = 3 };

} // namespace

struct norvalib_handle
{
    int fd = -1;
    uint32_t timeoutUs = 0;
    int bufferSize = 0;
    char* buffer = nullptr;
    uint32_t commandAddress = 0; // host byte order, 0 when there is none
    uint16_t commandPort = 0;
    int lastError = NoError;
    uint64_t datagrams = 0; // read from the socket since opening, dropped ones too
    norvalib_tap tap = nullptr;
    void* tapContext = nullptr;
};

// ---------------------------------------------------------------------------
// Numbers and blocks
// ---------------------------------------------------------------------------

namespace {

inline bool isSpace(char c)
{
    // isspace() of the "C" locale, without the locale look-up.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline bool isLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// Value of an alphanumeric digit (0-35), or 36 for anything else.
inline unsigned digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return unsigned(c - '0');
    const char lower = char(c | 0x20);
    if (lower >= 'a' && lower <= 'z')
        return unsigned(lower - 'a' + 10);
    return 36;
}

// Powers of ten that a double holds exactly.
constexpr double exactPowersOfTen[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};
constexpr int maxExactPowerOfTen = 22;
constexpr uint64_t maxExactMantissa = uint64_t(1) << 53;
constexpr int maxMantissaDigits = 19; // any 19 decimal digits fit in 64 bits

// The "C" numeric locale for the few numbers that take the C library's slow
// path, so that decoding does not depend on the process locale.
locale_t cNumericLocale()
{
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    return locale;
}

bool slowReal(const char*& text, double& value)
{
    char* end = nullptr;
    const locale_t locale = cNumericLocale();
    const double converted = locale ? strtod_l(text, &end, locale) : std::strtod(text, &end);
    if (end == text)
        return false;
    value = converted;
    text = end;
    return true;
}

} // namespace

bool string_get_ul(const char*& text, uint32_t& value)
{
    const char* s = text;
    while (isSpace(*s))
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') {
        negative = *s == '-';
        ++s;
    }
    unsigned base = 10;
    if (*s == '0') {
        if ((s[1] | 0x20) == 'x' && digitValue(s[2]) < 16) {
            base = 16;
            s += 2;
        } else {
            base = 8;
        }
    }
    const char* digits = s;
    uint64_t accumulated = 0;
    bool overflow = false;
    for (unsigned digit; (digit = digitValue(*s)) < base; ++s) {
        if (accumulated > (UINT64_MAX - digit) / base)
            overflow = true;
        else
            accumulated = accumulated * base + digit;
    }
    if (s == digits)
        return false;
    // As the 64-bit conversion: saturate on overflow, otherwise negate modulo
    // 2^64; the 32-bit field keeps the low half.
    if (overflow)
        accumulated = UINT64_MAX;
    else if (negative)
        accumulated = 0 - accumulated;
    value = uint32_t(accumulated);
    text = s;
    return true;
}

bool string_get_real(const char*& text, double& value)
{
    // Plain decimal numbers of up to 19 significant digits with a small
    // exponent are converted exactly with one correctly rounded operation
    // (both operands are exact doubles), which is what a correctly rounding
    // strtod() gives too. Everything else goes to the C library.
    const char* s = text;
    while (isSpace(*s))
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') {
        negative = *s == '-';
        ++s;
    }
    if (s[0] == '0' && (s[1] | 0x20) == 'x')
        return slowReal(text, value); // hexadecimal notation

    uint64_t mantissa = 0;
    int significantDigits = 0;
    int exponent = 0;
    bool anyDigit = false;
    for (; isDigit(*s); ++s) {
        anyDigit = true;
        if (mantissa == 0 && *s == '0')
            continue;
        if (++significantDigits > maxMantissaDigits)
            return slowReal(text, value);
        mantissa = mantissa * 10 + unsigned(*s - '0');
    }
    if (*s == '.') {
        for (++s; isDigit(*s); ++s) {
            anyDigit = true;
            --exponent;
            if (mantissa == 0 && *s == '0')
                continue;
            if (++significantDigits > maxMantissaDigits)
                return slowReal(text, value);
            mantissa = mantissa * 10 + unsigned(*s - '0');
        }
    }
    if (!anyDigit) {
        const char lower = char(*s | 0x20);
        if (lower == 'i' || lower == 'n')
            return slowReal(text, value); // infinity, nan
        return false;
    }
    if ((*s | 0x20) == 'e') {
        const char* e = s + 1;
        bool negativeExponent = false;
        if (*e == '+' || *e == '-') {
            negativeExponent = *e == '-';
            ++e;
        }
        if (isDigit(*e)) {
            int written = 0;
            for (; isDigit(*e); ++e) {
                if (written < 100000)
                    written = written * 10 + (*e - '0');
            }
            exponent += negativeExponent ? -written : written;
            s = e;
        }
    }

    double result;
    if (mantissa == 0) {
        result = 0.0;
    } else if (mantissa <= maxExactMantissa && exponent >= -maxExactPowerOfTen
               && exponent <= maxExactPowerOfTen) {
        result = double(mantissa);
        if (exponent >= 0)
            result *= exactPowersOfTen[exponent];
        else
            result /= exactPowersOfTen[-exponent];
    } else {
        return slowReal(text, value);
    }
    value = negative ? -result : result;
    text = s;
    return true;
}

bool string_get_block(const char*& text, const char* end, const char* format,
                      uint32_t* ints, float* reals)
{
    const char* open = static_cast<const char*>(std::memchr(text, '[', std::size_t(end - text)));
    if (!open)
        return false;
    // A number never holds a ']', so the first ']' after '[' lies at or
    // after the last number read.
    const char* s = open + 1;
    for (const char* letter = format; *letter; ++letter) {
        if (*letter == 'u') {
            if (!string_get_ul(s, *ints++))
                return false;
        } else if (*letter == 'f') {
            double real;
            if (!string_get_real(s, real))
                return false;
            *reals++ = float(real);
        } else {
            return false;
        }
    }
    const char* close = static_cast<const char*>(std::memchr(s, ']', std::size_t(end - s)));
    if (!close)
        return false;
    text = close + 1;
    return true;
}

// ---------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------

namespace {

constexpr int maxFingers = 5;

struct Cursor
{
    const char* p;
    const char* end;

    bool block(const char* format, uint32_t* ints, float* reals)
    {
        return string_get_block(p, end, format, ints, reals);
    }
};

bool readPose6(Cursor& c, float* pos, float* angles, float* rot)
{
    float six[6];
    if (!c.block("ffffff", nullptr, six))
        return false;
    std::copy(six, six + 3, pos);
    std::copy(six + 3, six + 6, angles);
    return c.block("fffffffff", nullptr, rot);
}

bool readBody(Cursor& c, norvalib_body& b)
{
    return c.block("uf", &b.id, &b.quality) && readPose6(c, b.pos, b.angles, b.rot);
}

bool readSkyrod(Cursor& c, norvalib_skyrod& s)
{
    uint32_t ints[2];
    if (!c.block("ufu", ints, &s.quality))
        return false;
    s.id = ints[0];
    s.buttons = ints[1];
    return readPose6(c, s.pos, s.angles, s.rot);
}

bool readTool(Cursor& c, norvalib_tool& t)
{
    uint32_t ints[2];
    if (!c.block("ufu", ints, &t.quality))
        return false;
    t.id = ints[0];
    t.buttons = ints[1];
    return c.block("fff", nullptr, t.pos) && c.block("fffffffff", nullptr, t.rot);
}

bool readMarker(Cursor& c, norvalib_marker& m)
{
    return c.block("uf", &m.id, &m.quality) && c.block("fff", nullptr, m.pos);
}

bool readFinger(Cursor& c, norvalib_finger& f)
{
    float six[6];
    if (!c.block("fff", nullptr, f.pos) || !c.block("fffffffff", nullptr, f.rot)
        || !c.block("ffffff", nullptr, six))
        return false;
    // The datagram interleaves lengths and angles from the tip inwards.
    f.radius = six[0];
    f.outerLength = six[1];
    f.outerMiddleAngle = six[2];
    f.middleLength = six[3];
    f.middleInnerAngle = six[4];
    f.innerLength = six[5];
    return true;
}

bool readHand(Cursor& c, norvalib_hand& h)
{
    uint32_t ints[3];
    if (!c.block("ufuu", ints, &h.quality))
        return false;
    h.id = ints[0];
    h.side = int32_t(ints[1]);
    const int fingers = int32_t(ints[2]);
    // A hand has room for five fingers: further finger items are read (so
    // that the rest of the line stays in step) but not kept.
    h.fingerCount = std::min(fingers, maxFingers);
    if (!c.block("fff", nullptr, h.pos) || !c.block("fffffffff", nullptr, h.rot))
        return false;
    norvalib_finger surplus;
    for (int f = 0; f < fingers; ++f) {
        if (!readFinger(c, f < maxFingers ? h.fingers[f] : surplus))
            return false;
    }
    return true;
}

// Reads a count N, then min(N, capacity) items into records 0, 1, ...; the
// count output gets N as sent. A kind the caller did not ask for is passed
// over unread.
template <typename Record>
bool readItems(Cursor& c, int* count, Record* records, int capacity,
               bool (*readItem)(Cursor&, Record&))
{
    if (!count || !records || capacity <= 0)
        return true;
    uint32_t n;
    if (!string_get_ul(c.p, n))
        return false;
    *count = int32_t(n);
    const int items = std::min(*count, capacity);
    for (int i = 0; i < items; ++i) {
        if (!readItem(c, records[i]))
            return false;
    }
    return true;
}

// Whether the line at `p` begins with `keyword` (its trailing blank
// included); moves `p` past it when it does.
template <std::size_t N>
bool takeKeyword(const char*& p, const char* end, const char (&keyword)[N])
{
    constexpr std::size_t length = N - 1;
    if (std::size_t(end - p) < length || std::memcmp(p, keyword, length) != 0)
        return false;
    p += length;
    return true;
}

// Reads the line at c.p when it starts with a known keyword; any other line
// is left alone. Returns false when a line that is read turns out
// unreadable.
bool readLine(Cursor& c, const norvalib_outputs& out)
{
    const char*& p = c.p;
    switch (*p) {
    case 'f':
        if (takeKeyword(p, c.end, "fr ")) {
            uint32_t frame = 0;
            const bool ok = string_get_ul(p, frame);
            if (out.frame)
                *out.frame = frame;
            return ok;
        }
        break;
    case 't':
        if (takeKeyword(p, c.end, "ts ")) {
            double timestamp = 0.0;
            const bool ok = string_get_real(p, timestamp);
            if (out.timestamp)
                *out.timestamp = timestamp;
            return ok;
        }
        break;
    case '6':
        if (takeKeyword(p, c.end, "6d "))
            return readItems(c, out.nbody, out.body, out.maxBody, readBody);
        if (takeKeyword(p, c.end, "6df "))
            return readItems(c, out.nskyrod, out.skyrod, out.maxSkyrod, readSkyrod);
        if (takeKeyword(p, c.end, "6dmt "))
            return readItems(c, out.ntool, out.tool, out.maxTool, readTool);
        if (takeKeyword(p, c.end, "6dcal ")) {
            uint32_t calibrated;
            if (!string_get_ul(p, calibrated))
                return false;
            if (out.nbodycal)
                *out.nbodycal = int32_t(calibrated);
        }
        break;
    case '3':
        if (takeKeyword(p, c.end, "3d "))
            return readItems(c, out.nmarker, out.marker, out.maxMarker, readMarker);
        break;
    case 'g':
        if (takeKeyword(p, c.end, "gl "))
            return readItems(c, out.nhand, out.hand, out.maxHand, readHand);
        break;
    default:
        break;
    }
    return true;
}

// Start of the line after the one `p` lies in: past the next run of carriage
// returns and line feeds, in any mix.
const char* nextLine(const char* p, const char* end)
{
    while (p < end && !isLineBreak(*p))
        ++p;
    while (p < end && isLineBreak(*p))
        ++p;
    return p;
}

} // namespace

void norvalib_reset_outputs(const norvalib_outputs& out)
{
    if (out.frame)
        *out.frame = 0;
    if (out.timestamp)
        *out.timestamp = -1.0;
    if (out.nbodycal)
        *out.nbodycal = -1;
    for (int* count : {out.nbody, out.nskyrod, out.ntool, out.nmarker, out.nhand}) {
        if (count)
            *count = 0;
    }
}

int norvalib_decode(const char* data, std::size_t length, const norvalib_outputs& out)
{
    assert(data[length] == '\0');
    Cursor c{data, data + length};
    while (c.p < c.end) {
        if (!readLine(c, out))
            return 0;
        c.p = nextLine(c.p, c.end);
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Socket
// ---------------------------------------------------------------------------

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point deadlineAfter(uint32_t timeoutUs)
{
    return Clock::now() + std::chrono::microseconds(timeoutUs);
}

// Waits until `fd` is ready for `events`, at most until `deadline`; a signal
// does not cut the wait short. Returns 1 when ready, 0 on time-out, -1 on
// failure.
int waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::max(Clock::duration::zero(), deadline - Clock::now());
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds);
        const timespec wait{time_t(seconds.count()), long(nanoseconds.count())};
        pollfd request{fd, events, 0};
        const int ready = ppoll(&request, 1, &wait, nullptr);
        if (ready > 0)
            return (request.revents & POLLNVAL) ? -1 : 1;
        if (ready == 0)
            return 0;
        if (errno != EINTR)
            return -1;
    }
}

// At most this many datagrams are read in one receive. A default socket
// receive buffer (about 200 KiB) holds roughly this many small datagrams, so
// a caller that keeps up sees the newest one; a flood that fills the buffer
// faster than it is read can no longer hold the caller in one endless
// drain: it gets the newest of this batch back and the rest waits, still
// signalled as readable, for its next call.
constexpr int maxDatagramsPerReceive = 256;

// Receives the newest datagram waiting into the handle's buffer, after
// waiting up to the time-out for the first, reading at most
// maxDatagramsPerReceive. Returns its length, or -1 with the last error set.
long receiveNewest(norvalib_handle* h)
{
    const Clock::time_point deadline = deadlineAfter(h->timeoutUs);
    const std::size_t request = std::size_t(h->bufferSize - 1);
    long length = -1;
    for (int taken = 0; taken < maxDatagramsPerReceive;) {
        const ssize_t received = recv(h->fd, h->buffer, request, MSG_DONTWAIT);
        if (received >= 0) {
            length = received;
            ++taken;
            ++h->datagrams;
            if (h->tap)
                h->tap(h->tapContext, h->buffer, std::size_t(received));
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            h->lastError = SocketError;
            return -1;
        }
        if (length >= 0)
            return length;
        // Nothing waiting yet, or a readiness that did not hold: wait on.
        const int ready = waitFor(h->fd, POLLIN, deadline);
        if (ready <= 0) {
            h->lastError = ready == 0 ? TimeoutError : SocketError;
            return -1;
        }
    }
    return length;
}

// Dotted decimal IPv4 text to a host-order address; 0 unless it holds four
// numbers from 0 to 255.
uint32_t parseCommandAddress(const char* text)
{
    uint32_t address = 0;
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (*p != '.')
                return 0;
            ++p;
        }
        char* end = nullptr;
        const long number = std::strtol(p, &end, 10);
        if (end == p || number < 0 || number > 255)
            return 0;
        address = (address << 8) | uint32_t(number);
        p = end;
    }
    return address;
}

const char* commandText(uint16_t command)
{
    switch (command) {
    case 0x1000: return "norva 10 0";
    case 0x1001: return "norva 10 1";
    case 0x1003: return "norva 10 3";
    case 0x3100: return "norva 31";
    case 0x3200: return "norva 32";
    case 0x3300: return "norva 33 %d";
    default: return nullptr;
    }
}

} // namespace

norvalib_handle* norvalib_init(uint16_t dataPort, const char* commandIp, uint16_t commandPort,
                               int bufferSize, uint32_t timeoutUs)
{
    // Reals in the datagrams use a decimal point whatever the user's locale;
    // only the numeric category is touched.
    std::setlocale(LC_NUMERIC, "C");

    if (bufferSize < 1)
        return nullptr;
    norvalib_handle* h = new (std::nothrow) norvalib_handle;
    if (!h)
        return nullptr;

    h->fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(dataPort);
    if (h->fd < 0 || bind(h->fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        norvalib_exit(h);
        return nullptr;
    }

    h->timeoutUs = timeoutUs;
    h->bufferSize = bufferSize;
    h->buffer = static_cast<char*>(std::malloc(std::size_t(bufferSize)));
    if (!h->buffer) {
        norvalib_exit(h);
        return nullptr;
    }

    if (commandPort != 0 && commandIp) {
        h->commandAddress = parseCommandAddress(commandIp);
        h->commandPort = commandPort;
    }
    return h;
}

void norvalib_exit(norvalib_handle* handle)
{
    if (!handle)
        return;
    if (handle->fd >= 0)
        close(handle->fd);
    std::free(handle->buffer);
    delete handle;
}

int norvalib_receive(norvalib_handle* handle, uint32_t* frame, double* timestamp, int* nbodycal,
                     int* nbody, norvalib_body* body, int maxBody,
                     int* nskyrod, norvalib_skyrod* skyrod, int maxSkyrod,
                     int* ntool, norvalib_tool* tool, int maxTool,
                     int* nmarker, norvalib_marker* marker, int maxMarker,
                     int* nhand, norvalib_hand* hand, int maxHand)
{
    const norvalib_outputs out{frame, timestamp, nbodycal,
                               nbody, body, maxBody,
                               nskyrod, skyrod, maxSkyrod,
                               ntool, tool, maxTool,
                               nmarker, marker, maxMarker,
                               nhand, hand, maxHand};
    norvalib_reset_outputs(out);
    if (!handle)
        return 0;

    const long length = receiveNewest(handle);
    if (length < 0)
        return 0;
    // A datagram that fills the whole request may have been cut off.
    if (length < 1 || length >= handle->bufferSize - 1) {
        handle->lastError = SocketError;
        return 0;
    }
    handle->buffer[length] = '\0';

    handle->lastError = ParseError;
    if (!norvalib_decode(handle->buffer, std::size_t(length), out))
        return 0;
    handle->lastError = NoError;
    return 1;
}

int norvalib_send(norvalib_handle* handle, uint16_t command, int value)
{
    if (!handle || handle->commandAddress == 0 || handle->commandPort == 0)
        return 0;
    const char* format = commandText(command);
    if (!format)
        return 0;
    char text[32];
    const int length = std::snprintf(text, sizeof text, format, value);
    assert(length > 0 && std::size_t(length) < sizeof text);

    if (waitFor(handle->fd, POLLOUT, deadlineAfter(handle->timeoutUs)) <= 0) {
        handle->lastError = SocketError;
        return 0;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(handle->commandAddress);
    to.sin_port = htons(handle->commandPort);
    // The server reads the command as a C string: the zero byte goes along.
    const std::size_t size = std::size_t(length) + 1;
    const ssize_t sent = sendto(handle->fd, text, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (sent < 0 || std::size_t(sent) != size) {
        handle->lastError = SocketError;
        return 0;
    }
    if (command == 0x1003) // the server needs a moment before the next command
        std::this_thread::sleep_for(std::chrono::seconds(1));
    handle->lastError = NoError;
    return 1;
}

int norvalib_timeout(norvalib_handle* handle)
{
    assert(handle);
    return handle->lastError == TimeoutError ? 1 : 0;
}

int norvalib_udperror(norvalib_handle* handle)
{
    assert(handle);
    return handle->lastError == SocketError ? 1 : 0;
}

int norvalib_parseerror(norvalib_handle* handle)
{
    assert(handle);
    return handle->lastError == ParseError ? 1 : 0;
}

int norvalib_socket(norvalib_handle* handle)
{
    return handle ? handle->fd : -1;
}

uint16_t norvalib_data_port(norvalib_handle* handle)
{
    if (!handle)
        return 0;
    sockaddr_in local{};
    socklen_t size = sizeof local;
    if (getsockname(handle->fd, reinterpret_cast<sockaddr*>(&local), &size) != 0)
        return 0;
    return ntohs(local.sin_port);
}

uint64_t norvalib_datagram_count(norvalib_handle* handle)
{
    return handle ? handle->datagrams : 0;
}

void norvalib_set_tap(norvalib_handle* handle, norvalib_tap tap, void* context)
{
    assert(handle);
    handle->tap = tap;
    handle->tapContext = context;
}

void norvalib_set_timeout(norvalib_handle* handle, uint32_t timeoutUs)
{
    assert(handle);
    handle->timeoutUs = timeoutUs;
}
