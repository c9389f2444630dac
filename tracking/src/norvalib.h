// Measurement protocol library: receives the tracking server's text datagrams
// on one UDP socket, decodes the newest one into caller-owned records, and
// sends text commands to the server's command channel. One receive reads at
// most a socket buffer's worth of waiting datagrams (256) and decodes the
// newest of them; more waiting keep the socket readable for the next one.
//
// Plain functions over an opaque handle, no Qt. A handle must be used by one
// thread at a time.
#ifndef NORVALIB_H
#define NORVALIB_H

#include <cstdint>
struct norvalib_handle;  // opaque
struct norvalib_body   { uint32_t id; float quality; float pos[3]; float angles[3]; float rot[9]; };
struct norvalib_skyrod { uint32_t id; float quality; uint32_t buttons; float pos[3]; float angles[3]; float rot[9]; };
struct norvalib_tool   { uint32_t id; float quality; uint32_t buttons; float pos[3]; float rot[9]; };
struct norvalib_marker { uint32_t id; float quality; float pos[3]; };
struct norvalib_finger { float pos[3]; float rot[9]; float radius; float outerLength; float middleLength; float innerLength; float outerMiddleAngle; float middleInnerAngle; };
struct norvalib_hand   { uint32_t id; float quality; int32_t side; int32_t fingerCount; float pos[3]; float rot[9]; norvalib_finger fingers[5]; };
norvalib_handle* norvalib_init(uint16_t dataPort, const char* commandIp, uint16_t commandPort, int bufferSize, uint32_t timeoutUs);
void norvalib_exit(norvalib_handle* handle);
int norvalib_receive(norvalib_handle* handle, uint32_t* frame, double* timestamp, int* nbodycal,
                     int* nbody, norvalib_body* body, int maxBody,
                     int* nskyrod, norvalib_skyrod* skyrod, int maxSkyrod,
                     int* ntool, norvalib_tool* tool, int maxTool,
                     int* nmarker, norvalib_marker* marker, int maxMarker,
                     int* nhand, norvalib_hand* hand, int maxHand);
int norvalib_send(norvalib_handle* handle, uint16_t command, int value);
int norvalib_timeout(norvalib_handle* handle);
int norvalib_udperror(norvalib_handle* handle);
int norvalib_parseerror(norvalib_handle* handle);
// The data socket, for callers that wait for readability themselves (an event
// loop); -1 without a handle.
int norvalib_socket(norvalib_handle* handle);
// The UDP port the data socket is bound to: the one the system chose when
// the handle was opened with port 0; 0 without a handle.
uint16_t norvalib_data_port(norvalib_handle* handle);
// Datagrams read from the data socket since the handle was opened: every one,
// also those dropped for a newer one and those that could not be decoded.
uint64_t norvalib_datagram_count(norvalib_handle* handle);
// How long norvalib_receive() waits for a first datagram; 0 takes only what
// is already waiting.
void norvalib_set_timeout(norvalib_handle* handle, uint32_t timeoutUs);

#endif // NORVALIB_H
