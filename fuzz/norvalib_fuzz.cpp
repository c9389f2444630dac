// Fuzz target of the measurement datagram decoder: any bytes a peer may send
// must decode without a crash, without undefined behaviour and without a
// write outside the caller's arrays, and the fast number readers must agree
// with the C library.
#include "norvalib.h"
#include "norvalib_p.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Exactly sized heap arrays, so that the address sanitizer sees a write one
// record too far; zeroed, so that a hand the decoder did not reach has no
// finger count.
template <typename Record>
std::unique_ptr<Record[]> records(int capacity)
{
    return std::unique_ptr<Record[]>(new Record[std::size_t(capacity)]());
}

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void decode(const char* text, std::size_t size, int capacity, int markerCapacity)
{
    auto body = records<norvalib_body>(capacity);
    auto skyrod = records<norvalib_skyrod>(capacity);
    auto tool = records<norvalib_tool>(capacity);
    auto marker = records<norvalib_marker>(markerCapacity);
    auto hand = records<norvalib_hand>(capacity);
    uint32_t frame;
    double timestamp;
    int nbodycal, nbody, nskyrod, ntool, nmarker, nhand;
    const norvalib_outputs out{&frame, &timestamp, &nbodycal,
                               &nbody, body.get(), capacity,
                               &nskyrod, skyrod.get(), capacity,
                               &ntool, tool.get(), capacity,
                               &nmarker, marker.get(), markerCapacity,
                               &nhand, hand.get(), capacity};
    norvalib_reset_outputs(out);
    norvalib_decode(text, size, out);

    for (int i = 0; i < nhand && i < capacity; ++i)
        check(hand[i].fingerCount <= 5);
}

void compareNumberReaders(const char* text)
{
    const char* p = text;
    double value = 0.0;
    char* end = nullptr;
    const double reference = std::strtod(text, &end);
    const bool ok = string_get_real(p, value);
    check(ok == (end != text));
    if (ok) {
        check(p == end);
        check(value != value ? reference != reference : std::memcmp(&value, &reference, sizeof value) == 0);
    }

    p = text;
    uint32_t integer = 0;
    const unsigned long referenceInteger = std::strtoul(text, &end, 0);
    const bool okInteger = string_get_ul(p, integer);
    check(okInteger == (end != text));
    if (okInteger)
        check(p == end && integer == uint32_t(referenceInteger));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // The receive buffer always holds a zero byte after the datagram.
    std::unique_ptr<char[]> text(new char[size + 1]);
    std::memcpy(text.get(), data, size);
    text[size] = '\0';

    decode(text.get(), size, 20, 100); // the capacities of the tracking facade
    // With one record per kind every record is the last of its array, so a
    // sixth finger written into a hand would land outside it.
    decode(text.get(), size, 1, 1);
    compareNumberReaders(text.get());
    return 0;
}
