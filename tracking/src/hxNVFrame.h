// The records of one decoded measurement datagram (frame number, time stamp,
// bodies, Skyrods, measurement tools, markers and hands with their fingers)
// and the queries that find them by identifier. A value type: the tracking
// facade keeps the last decoded frame in one, and a copy is a snapshot that
// no later datagram changes.
//
// A record whose position or orientation holds a NaN or an infinity counts
// as untracked: the frame does not hold it.
//
// An identifier that the frame does not hold gives -1 (index), false
// (visibility), 0 or 0.0 (scalars), identity (orientations), (0, 0, 0) or an
// unchanged output argument (positions).
#ifndef HXNVFRAME_H
#define HXNVFRAME_H

#include "norvalib.h"

#include "hxMatrix.h"
#include "hxVector.h"

#include <cstddef>
#include <cstdint>

class hxNVFrame
{
public:
    static constexpr int maxBody = 20;
    static constexpr int maxSkyrod = 20;
    static constexpr int maxMeaTool = 20;
    static constexpr int maxMarker = 100;
    static constexpr int maxHand = 20;
    static constexpr unsigned int maxFinger = 5;

    // Decodes the newest datagram waiting on the handle. A datagram that
    // fails halfway leaves the counts it had read: on false the records must
    // not be taken for a frame.
    bool receive(norvalib_handle* handle);
    // Decodes one datagram of `length` bytes, as receive() would have had it
    // from the socket; data[length] must be a zero byte.
    bool decode(const char* data, std::size_t length);
    // No records: what a frame holds before the first datagram.
    void clear();

    // Skyrods and measurement tools that the server announces but does not
    // track carry a quality of -1.
    static bool isTrackedQuality(double quality) { return quality != -1.0; }

    uint32_t getFrameNumber() const { return m_frame; }
    double getTimestamp() const { return m_timestamp; }

    int getNbBody() const;
    int getNbBodyCal() const;
    int getBodyIndexByID(unsigned long id) const;
    unsigned long getBodyIDByIndex(int index) const;
    bool isBodyVisible(unsigned long id) const;
    double getBodyQuality(unsigned long id) const;
    void getBodyPosition(unsigned long id, hxVector& position) const;
    const hxVector getBodyPosition(unsigned long id) const;
    void getBodyAngles(unsigned long id, hxVector& angles) const;
    const hxVector getBodyAngles(unsigned long id) const;
    void getBodyOrientation(unsigned long id, hxMatrix& orientation) const;
    const hxMatrix getBodyOrientation(unsigned long id) const;

    int getNbSkyrod() const;
    int getSkyrodIndexByID(unsigned long id) const;
    unsigned long getSkyrodIDByIndex(int index) const;
    bool isSkyrodVisible(unsigned long id) const;
    double getSkyrodQuality(unsigned long id) const;
    unsigned long getSkyrodBtMask(unsigned long id) const;
    void getSkyrodPosition(unsigned long id, hxVector& position) const;
    const hxVector getSkyrodPosition(unsigned long id) const;
    void getSkyrodAngles(unsigned long id, hxVector& angles) const;
    const hxVector getSkyrodAngles(unsigned long id) const;
    void getSkyrodOrientation(unsigned long id, hxMatrix& orientation) const;
    const hxMatrix getSkyrodOrientation(unsigned long id) const;

    int getNbMeaTool() const;
    int getMeaToolIndexByID(unsigned long id) const;
    unsigned long getMeaToolIDByIndex(int index) const;
    bool isMeaToolVisible(unsigned long id) const;
    double getMeaToolQuality(unsigned long id) const;
    unsigned long getMeaToolBtMask(unsigned long id) const;
    void getMeaToolPosition(unsigned long id, hxVector& position) const;
    const hxVector getMeaToolPosition(unsigned long id) const;
    void getMeaToolOrientation(unsigned long id, hxMatrix& orientation) const;
    const hxMatrix getMeaToolOrientation(unsigned long id) const;

    int getNbMarker() const;
    int getMarkerIndexByID(unsigned long id) const;
    unsigned long getMarkerIDByIndex(int index) const;
    bool isMarkerVisible(unsigned long id) const;
    double getMarkerQuality(unsigned long id) const;
    void getMarkerPosition(unsigned long id, hxVector& position) const;
    const hxVector getMarkerPosition(unsigned long id) const;

    int getNbHand() const;
    int getHandIndexByID(unsigned long id) const;
    unsigned long getHandIDByIndex(int index) const;
    bool isHandVisible(unsigned long id) const;
    double getHandQuality(unsigned long id) const;
    int getHandLR(unsigned long id) const;
    bool isHandRight(unsigned long id) const;
    bool isHandLeft(unsigned long id) const;
    int getNbFinger(unsigned long id) const;
    void getHandPosition(unsigned long id, hxVector& position) const;
    const hxVector getHandPosition(unsigned long id) const;
    void getHandOrientation(unsigned long id, hxMatrix& orientation) const;
    const hxMatrix getHandOrientation(unsigned long id) const;

    // The records held, in datagram order: index 0 to getNbX() - 1. Every
    // record is drawn or listed, also one whose identifier an earlier record
    // of the frame already had.
    const norvalib_body& getBodyByIndex(int index) const;
    const norvalib_skyrod& getSkyrodByIndex(int index) const;
    const norvalib_tool& getMeaToolByIndex(int index) const;
    const norvalib_marker& getMarkerByIndex(int index) const;
    const norvalib_hand& getHandByIndex(int index) const;

    // Finger values are given in the hand frame; fingerID selects the finger
    // record in datagram order (0 is the thumb) and must be below 5.
    void getFingerTipPosition(unsigned long handID, unsigned int fingerID, hxVector& position) const;
    const hxVector getFingerTipPosition(unsigned long handID, unsigned int fingerID) const;
    void getFingerTipOrientation(unsigned long handID, unsigned int fingerID, hxMatrix& orientation) const;
    const hxMatrix getFingerTipOrientation(unsigned long handID, unsigned int fingerID) const;
    double getFingerTipRadius(unsigned long handID, unsigned int fingerID) const;
    double getOPhalanxLength(unsigned long handID, unsigned int fingerID) const;
    double getMPhalanxLength(unsigned long handID, unsigned int fingerID) const;
    double getIPhalanxLength(unsigned long handID, unsigned int fingerID) const;
    double getOMPhalanxAngle(unsigned long handID, unsigned int fingerID) const;
    double getMIPhalanxAngle(unsigned long handID, unsigned int fingerID) const;

private:
    // Leaves out the records whose pose is not finite; always true, so that
    // it can end a successful decoding.
    bool keepTrackedRecords();
    const norvalib_hand* findHand(unsigned long id) const;
    const norvalib_finger* findFinger(unsigned long handID, unsigned int fingerID) const;

    uint32_t m_frame = 0;
    double m_timestamp = -1.0;
    int m_nbBody = 0;
    int m_nbBodyCal = -1;
    norvalib_body m_body[maxBody] = {};
    int m_nbSkyrod = 0;
    norvalib_skyrod m_skyrod[maxSkyrod] = {};
    int m_nbMeaTool = 0;
    norvalib_tool m_meaTool[maxMeaTool] = {};
    int m_nbMarker = 0;
    norvalib_marker m_marker[maxMarker] = {};
    int m_nbHand = 0;
    norvalib_hand m_hand[maxHand] = {};
};

#endif // HXNVFRAME_H
