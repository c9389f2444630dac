// Internal interface of the measurement protocol library: the datagram
// decoder and its number readers, reachable without a socket so that tests,
// the fuzz target and the benchmark drive them directly.
#ifndef NORVALIB_P_H
#define NORVALIB_P_H

#include "norvalib.h"

#include <cstddef>

// Where norvalib_receive() puts what it decodes. An absent pointer is not
// written; a kind without array or count, or with a capacity of 0 or less, is
// not decoded.
struct norvalib_outputs
{
    uint32_t* frame = nullptr;
    double* timestamp = nullptr;
    int* nbodycal = nullptr;
    int* nbody = nullptr;
    norvalib_body* body = nullptr;
    int maxBody = 0;
    int* nskyrod = nullptr;
    norvalib_skyrod* skyrod = nullptr;
    int maxSkyrod = 0;
    int* ntool = nullptr;
    norvalib_tool* tool = nullptr;
    int maxTool = 0;
    int* nmarker = nullptr;
    norvalib_marker* marker = nullptr;
    int maxMarker = 0;
    int* nhand = nullptr;
    norvalib_hand* hand = nullptr;
    int maxHand = 0;
};

// Called with every datagram read from the data socket, in the order read,
// the ones dropped for a newer one too; `data` holds `length` bytes and is
// valid only during the call.
typedef void (*norvalib_tap)(void* context, const char* data, std::size_t length);
// Sets the handle's tap, or none with a null `tap`.
void norvalib_set_tap(norvalib_handle* handle, norvalib_tap tap, void* context);

// Frame 0, time stamp -1.0, calibrated-body count -1, item counts 0; records
// are left as they are.
void norvalib_reset_outputs(const norvalib_outputs& out);

// Decodes the lines of one datagram of `length` bytes; data[length] must be a
// zero byte. Returns 1 when every line was read, 0 on the first unreadable
// line (what was written until then stays).
int norvalib_decode(const char* data, std::size_t length, const norvalib_outputs& out);

// Reads an unsigned integer as strtoul() with base 0 would, truncated to 32
// bits (a minus sign wraps). On success advances `text` past the number.
bool string_get_ul(const char*& text, uint32_t& value);

// Reads a real exactly as strtod() in the "C" locale would, whatever the
// process locale. On success advances `text` past the number.
bool string_get_real(const char*& text, double& value);

// Reads one bracketed block: finds the next '[' before `end`, reads one
// number per letter of `format` ('u' into `ints`, 'f' into `reals`, each in
// order) and requires a ']' after them. On success advances `text` past the
// ']'.
bool string_get_block(const char*& text, const char* end, const char* format,
                      uint32_t* ints, float* reals);

#endif // NORVALIB_P_H
