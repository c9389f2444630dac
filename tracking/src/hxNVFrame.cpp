/*
 * Fills an hxNVFrame from one measurement datagram through norvalib, either read from a handle or
 * decoded from bytes. It then drops each record whose pose holds a non-finite value, compacting
 * each array so that the remaining records keep their datagram order. The lookups bound the stored
 * count by the array capacity and search that prefix linearly by identifier, so the first record
 * with a matching identifier wins. A lookup that finds nothing falls back to the defaults the
 * header lists, and orientations are rebuilt from nine column-ordered reals on every call.
 */
#include "hxNVFrame.h"

#include "norvalib_p.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <initializer_list>

namespace {

// The library stores the count as announced, which may exceed what it could
// hold (or be negative); only the stored records count.
int heldCount(int announced, int capacity)
{
    // Example: announced 25 with capacity 20 gives 20, and announced -3 gives 0. Searches and
    // index checks go through this bound, so they stay inside the array.
    return std::clamp(announced, 0, capacity);
}

template <typename Record>
const Record* findRecord(const Record* records, int announced, int capacity, unsigned long id)
{
    const int count = heldCount(announced, capacity);
    for (int i = 0; i < count; ++i) {
        if (records[i].id == id)
            return &records[i];
    }
    return nullptr;
}

template <typename Record>
int indexOfRecord(const Record* records, int announced, int capacity, unsigned long id)
{
    const Record* record = findRecord(records, announced, capacity, id);
    // The pointer difference from the array start is the index within the held prefix; -1 stands
    // for not found.
    return record ? int(record - records) : -1;
}

template <typename Record>
const Record& recordAt(const Record* records, int announced, int capacity, int index)
{
    // Precondition: index lies in 0 to held count - 1, for example a loop up to getNbX(). The
    // assert checks this only in builds without NDEBUG.
    assert(index >= 0 && index < heldCount(announced, capacity));
    return records[index];
}

template <typename Record>
unsigned long idOfRecord(const Record* records, int announced, int capacity, int index)
{
    return recordAt(records, announced, capacity, index).id;
}

// The nine reals of a rotation are sent column by column.
hxMatrix toMatrix(const float* rotation)
{
    // Starting from identity leaves any entry the loop does not write at its identity value.
    hxMatrix matrix;
    matrix.setIdentity();
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row)
            matrix.data(row, column) = rotation[3 * column + row];
    }
    return matrix;
}

void setOrientation(const float* rotation, hxMatrix& orientation)
{
    // A null rotation means the caller found no record, so the result is identity, as the header
    // gives for unknown identifiers.
    if (rotation)
        orientation = toMatrix(rotation);
    else
        orientation.setIdentity();
}

const hxMatrix orientationOf(const float* rotation)
{
    hxMatrix orientation;
    setOrientation(rotation, orientation);
    return orientation;
}

void setVector(const float* values, hxVector& vector)
{
    // A null source leaves the caller's vector as it was, which is the fallback of the
    // output-argument overloads; the value-returning overloads use vectorOf instead.
    if (values)
        vector.setValues(values);
}

const hxVector vectorOf(const float* values)
{
    // Without a source, the result is a default-constructed hxVector.
    return values ? hxVector(values) : hxVector();
}

bool allFinite(std::initializer_list<const float*> values, int count)
{
    // True only when every one of the first `count` floats behind each pointer is finite, so a
    // single NaN or infinity anywhere fails the whole pose. An empty list gives true.
    return std::all_of(values.begin(), values.end(), [count](const float* v) {
        return std::all_of(v, v + count, [](float x) { return std::isfinite(x); });
    });
}

bool hasFinitePose(const norvalib_body& body)
{
    // Position and angles are three reals each, and the rotation is nine; all of them must be
    // finite.
    return allFinite({body.pos, body.angles}, 3) && allFinite({body.rot}, 9);
}

bool hasFinitePose(const norvalib_skyrod& skyrod)
{
    return allFinite({skyrod.pos, skyrod.angles}, 3) && allFinite({skyrod.rot}, 9);
}

bool hasFinitePose(const norvalib_tool& tool)
{
    // For a tool only position and rotation are tested.
    return allFinite({tool.pos}, 3) && allFinite({tool.rot}, 9);
}

bool hasFinitePose(const norvalib_marker& marker)
{
    // A marker is a point, so only its three position reals are tested.
    return allFinite({marker.pos}, 3);
}

// The fingers are drawn from their own reals, in the hand's frame.
bool hasFinitePose(const norvalib_hand& hand)
{
    // The hand's own pose is tested before any finger is looked at.
    if (!allFinite({hand.pos}, 3) || !allFinite({hand.rot}, 9))
        return false;
    // Only the finger records the hand holds are tested: fingerCount is clamped to 0 to maxFinger,
    // so slots beyond it are not examined.
    const int fingers = heldCount(hand.fingerCount, int(hxNVFrame::maxFinger));
    return std::all_of(hand.fingers, hand.fingers + fingers, [](const norvalib_finger& finger) {
        // Each of the six scalar finger measures is passed by address as an array of one real.
        return allFinite({finger.pos}, 3) && allFinite({finger.rot}, 9)
               && allFinite({&finger.radius, &finger.outerLength, &finger.middleLength, &finger.innerLength,
                             &finger.outerMiddleAngle, &finger.middleInnerAngle},
                            1);
    });
}

// A record whose pose holds a NaN or an infinity tells where nothing is: it
// is left out as if untracked, so that it is neither visible nor drawn nor
// taken to centre the view. The announced count drops with it.
template <typename Record>
void keepTracked(Record* records, int& announced, int capacity)
{
    const int held = heldCount(announced, capacity);
    // remove_if moves the finite records to the front in their original order. Example: announced
    // 5, records 1 and 3 non-finite: records 0, 2 and 4 move to indexes 0 to 2, and kept points at
    // index 3.
    const Record* kept = std::remove_if(records, records + held, [](const Record& r) { return !hasFinitePose(r); });
    // The count drops by the number removed: 5 - (5 - 3) = 3 in the example. Slots past the new
    // count are not read, because the lookups are bounded by the count. When announced exceeds
    // capacity, only the held prefix is filtered and the excess stays in the count, which
    // heldCount clamps anyway.
    announced -= held - int(kept - records);
}

} // namespace

bool hxNVFrame::receive(norvalib_handle* handle)
{
    // norvalib_receive reports success as 1. Through the short-circuit &&, the filter runs only on
    // success, so a failed read returns false with whatever counts it had stored.
    return norvalib_receive(handle, &m_frame, &m_timestamp, &m_nbBodyCal,
                            &m_nbBody, m_body, maxBody,
                            &m_nbSkyrod, m_skyrod, maxSkyrod,
                            &m_nbMeaTool, m_meaTool, maxMeaTool,
                            &m_nbMarker, m_marker, maxMarker,
                            &m_nbHand, m_hand, maxHand) == 1
           && keepTrackedRecords();
}

bool hxNVFrame::decode(const char* data, std::size_t length)
{
    // Points norvalib at this frame's own fields and arrays with their capacities, the same set
    // that receive() passes one by one.
    const norvalib_outputs out{&m_frame, &m_timestamp, &m_nbBodyCal,
                               &m_nbBody, m_body, maxBody,
                               &m_nbSkyrod, m_skyrod, maxSkyrod,
                               &m_nbMeaTool, m_meaTool, maxMeaTool,
                               &m_nbMarker, m_marker, maxMarker,
                               &m_nbHand, m_hand, maxHand};
    // The reset runs before the length test, so it also takes place for an empty datagram, which
    // then returns false without decoding.
    norvalib_reset_outputs(out);
    return length > 0 && norvalib_decode(data, length, out) == 1 && keepTrackedRecords();
}

bool hxNVFrame::keepTrackedRecords()
{
    // Every successful receive or decode ends here, so the lookups below see only records with
    // finite poses.
    keepTracked(m_body, m_nbBody, maxBody);
    keepTracked(m_skyrod, m_nbSkyrod, maxSkyrod);
    keepTracked(m_meaTool, m_nbMeaTool, maxMeaTool);
    keepTracked(m_marker, m_nbMarker, maxMarker);
    keepTracked(m_hand, m_nbHand, maxHand);
    return true;
}

void hxNVFrame::clear()
{
    // Only the header fields and counts are reset; the record arrays keep their old contents,
    // which no lookup reaches while the counts are 0. The values match the member initialisers, so
    // a cleared frame reads like a fresh one.
    m_frame = 0;
    m_timestamp = -1.0;
    m_nbBodyCal = -1;
    m_nbBody = 0;
    m_nbSkyrod = 0;
    m_nbMeaTool = 0;
    m_nbMarker = 0;
    m_nbHand = 0;
}

// Bodies

int hxNVFrame::getNbBody() const
{
    // Clamped, so it can serve directly as the loop bound for getBodyByIndex.
    return heldCount(m_nbBody, maxBody);
}

int hxNVFrame::getNbBodyCal() const
{
    // Returned as stored, without clamping: -1 after clear() or before the first datagram.
    return m_nbBodyCal;
}

int hxNVFrame::getBodyIndexByID(unsigned long id) const
{
    return indexOfRecord(m_body, m_nbBody, maxBody, id);
}

unsigned long hxNVFrame::getBodyIDByIndex(int index) const
{
    return idOfRecord(m_body, m_nbBody, maxBody, index);
}

bool hxNVFrame::isBodyVisible(unsigned long id) const
{
    // A body counts as visible whenever a record is held; unlike Skyrods and tools, no quality is
    // tested.
    return findRecord(m_body, m_nbBody, maxBody, id) != nullptr;
}

double hxNVFrame::getBodyQuality(unsigned long id) const
{
    const norvalib_body* body = findRecord(m_body, m_nbBody, maxBody, id);
    return body ? body->quality : 0.0;
}

void hxNVFrame::getBodyPosition(unsigned long id, hxVector& position) const
{
    const norvalib_body* body = findRecord(m_body, m_nbBody, maxBody, id);
    // For an unknown identifier the output-argument overloads leave their argument untouched,
    // while the value-returning ones return a default value.
    setVector(body ? body->pos : nullptr, position);
}

const hxVector hxNVFrame::getBodyPosition(unsigned long id) const
{
    const norvalib_body* body = findRecord(m_body, m_nbBody, maxBody, id);
    return vectorOf(body ? body->pos : nullptr);
}

void hxNVFrame::getBodyAngles(unsigned long id, hxVector& angles) const
{
    const norvalib_body* body = findRecord(m_body, m_nbBody, maxBody, id);
    setVector(body ? body->angles : nullptr, angles);
}

const hxVector hxNVFrame::getBodyAngles(unsigned long id) const
{
    const norvalib_body* body = findRecord(m_body, m_nbBody, maxBody, id);
    return vectorOf(body ? body->angles : nullptr);
}

void hxNVFrame::getBodyOrientation(unsigned long id, hxMatrix& orientation) const
{
    const norvalib_body* body = findRecord(m_body, m_nbBody, maxBody, id);
    setOrientation(body ? body->rot : nullptr, orientation);
}

const hxMatrix hxNVFrame::getBodyOrientation(unsigned long id) const
{
    const norvalib_body* body = findRecord(m_body, m_nbBody, maxBody, id);
    return orientationOf(body ? body->rot : nullptr);
}

// Skyrods: a quality of -1 marks a device that is announced but not tracked.

int hxNVFrame::getNbSkyrod() const
{
    return heldCount(m_nbSkyrod, maxSkyrod);
}

int hxNVFrame::getSkyrodIndexByID(unsigned long id) const
{
    return indexOfRecord(m_skyrod, m_nbSkyrod, maxSkyrod, id);
}

unsigned long hxNVFrame::getSkyrodIDByIndex(int index) const
{
    return idOfRecord(m_skyrod, m_nbSkyrod, maxSkyrod, index);
}

bool hxNVFrame::isSkyrodVisible(unsigned long id) const
{
    const norvalib_skyrod* skyrod = findRecord(m_skyrod, m_nbSkyrod, maxSkyrod, id);
    // A held record is not enough: a Skyrod with quality -1 is reported invisible, although the
    // getters below still return its position, angles and buttons.
    return skyrod && isTrackedQuality(skyrod->quality);
}

double hxNVFrame::getSkyrodQuality(unsigned long id) const
{
    const norvalib_skyrod* skyrod = findRecord(m_skyrod, m_nbSkyrod, maxSkyrod, id);
    // The raw quality is returned: -1 for an announced but untracked Skyrod, and 0.0 when none is
    // held.
    return skyrod ? skyrod->quality : 0.0;
}

unsigned long hxNVFrame::getSkyrodBtMask(unsigned long id) const
{
    const norvalib_skyrod* skyrod = findRecord(m_skyrod, m_nbSkyrod, maxSkyrod, id);
    // Button bits as the datagram gives them; an unknown identifier also gives 0.
    return skyrod ? skyrod->buttons : 0;
}

void hxNVFrame::getSkyrodPosition(unsigned long id, hxVector& position) const
{
    const norvalib_skyrod* skyrod = findRecord(m_skyrod, m_nbSkyrod, maxSkyrod, id);
    setVector(skyrod ? skyrod->pos : nullptr, position);
}

const hxVector hxNVFrame::getSkyrodPosition(unsigned long id) const
{
    const norvalib_skyrod* skyrod = findRecord(m_skyrod, m_nbSkyrod, maxSkyrod, id);
    return vectorOf(skyrod ? skyrod->pos : nullptr);
}

void hxNVFrame::getSkyrodAngles(unsigned long id, hxVector& angles) const
{
    const norvalib_skyrod* skyrod = findRecord(m_skyrod, m_nbSkyrod, maxSkyrod, id);
    setVector(skyrod ? skyrod->angles : nullptr, angles);
}

const hxVector hxNVFrame::getSkyrodAngles(unsigned long id) const
{
    const norvalib_skyrod* skyrod = findRecord(m_skyrod, m_nbSkyrod, maxSkyrod, id);
    return vectorOf(skyrod ? skyrod->angles : nullptr);
}

void hxNVFrame::getSkyrodOrientation(unsigned long id, hxMatrix& orientation) const
{
    const norvalib_skyrod* skyrod = findRecord(m_skyrod, m_nbSkyrod, maxSkyrod, id);
    setOrientation(skyrod ? skyrod->rot : nullptr, orientation);
}

const hxMatrix hxNVFrame::getSkyrodOrientation(unsigned long id) const
{
    const norvalib_skyrod* skyrod = findRecord(m_skyrod, m_nbSkyrod, maxSkyrod, id);
    return orientationOf(skyrod ? skyrod->rot : nullptr);
}

// Measurement tools: a quality of -1 marks a tool that is not tracked.

int hxNVFrame::getNbMeaTool() const
{
    return heldCount(m_nbMeaTool, maxMeaTool);
}

int hxNVFrame::getMeaToolIndexByID(unsigned long id) const
{
    return indexOfRecord(m_meaTool, m_nbMeaTool, maxMeaTool, id);
}

unsigned long hxNVFrame::getMeaToolIDByIndex(int index) const
{
    return idOfRecord(m_meaTool, m_nbMeaTool, maxMeaTool, index);
}

bool hxNVFrame::isMeaToolVisible(unsigned long id) const
{
    const norvalib_tool* tool = findRecord(m_meaTool, m_nbMeaTool, maxMeaTool, id);
    // As for Skyrods, quality -1 makes a held tool invisible.
    return tool && isTrackedQuality(tool->quality);
}

double hxNVFrame::getMeaToolQuality(unsigned long id) const
{
    const norvalib_tool* tool = findRecord(m_meaTool, m_nbMeaTool, maxMeaTool, id);
    return tool ? tool->quality : 0.0;
}

unsigned long hxNVFrame::getMeaToolBtMask(unsigned long id) const
{
    const norvalib_tool* tool = findRecord(m_meaTool, m_nbMeaTool, maxMeaTool, id);
    return tool ? tool->buttons : 0;
}

void hxNVFrame::getMeaToolPosition(unsigned long id, hxVector& position) const
{
    const norvalib_tool* tool = findRecord(m_meaTool, m_nbMeaTool, maxMeaTool, id);
    setVector(tool ? tool->pos : nullptr, position);
}

const hxVector hxNVFrame::getMeaToolPosition(unsigned long id) const
{
    const norvalib_tool* tool = findRecord(m_meaTool, m_nbMeaTool, maxMeaTool, id);
    return vectorOf(tool ? tool->pos : nullptr);
}

void hxNVFrame::getMeaToolOrientation(unsigned long id, hxMatrix& orientation) const
{
    const norvalib_tool* tool = findRecord(m_meaTool, m_nbMeaTool, maxMeaTool, id);
    setOrientation(tool ? tool->rot : nullptr, orientation);
}

const hxMatrix hxNVFrame::getMeaToolOrientation(unsigned long id) const
{
    const norvalib_tool* tool = findRecord(m_meaTool, m_nbMeaTool, maxMeaTool, id);
    return orientationOf(tool ? tool->rot : nullptr);
}

// Markers

int hxNVFrame::getNbMarker() const
{
    return heldCount(m_nbMarker, maxMarker);
}

int hxNVFrame::getMarkerIndexByID(unsigned long id) const
{
    return indexOfRecord(m_marker, m_nbMarker, maxMarker, id);
}

unsigned long hxNVFrame::getMarkerIDByIndex(int index) const
{
    return idOfRecord(m_marker, m_nbMarker, maxMarker, index);
}

bool hxNVFrame::isMarkerVisible(unsigned long id) const
{
    // As for bodies, a held marker is visible regardless of its quality.
    return findRecord(m_marker, m_nbMarker, maxMarker, id) != nullptr;
}

double hxNVFrame::getMarkerQuality(unsigned long id) const
{
    const norvalib_marker* marker = findRecord(m_marker, m_nbMarker, maxMarker, id);
    return marker ? marker->quality : 0.0;
}

void hxNVFrame::getMarkerPosition(unsigned long id, hxVector& position) const
{
    const norvalib_marker* marker = findRecord(m_marker, m_nbMarker, maxMarker, id);
    setVector(marker ? marker->pos : nullptr, position);
}

const hxVector hxNVFrame::getMarkerPosition(unsigned long id) const
{
    const norvalib_marker* marker = findRecord(m_marker, m_nbMarker, maxMarker, id);
    return vectorOf(marker ? marker->pos : nullptr);
}

// Hands

const norvalib_hand* hxNVFrame::findHand(unsigned long id) const
{
    // Every hand and finger query goes through this single lookup.
    return findRecord(m_hand, m_nbHand, maxHand, id);
}

int hxNVFrame::getNbHand() const
{
    return heldCount(m_nbHand, maxHand);
}

int hxNVFrame::getHandIndexByID(unsigned long id) const
{
    return indexOfRecord(m_hand, m_nbHand, maxHand, id);
}

unsigned long hxNVFrame::getHandIDByIndex(int index) const
{
    return idOfRecord(m_hand, m_nbHand, maxHand, index);
}

bool hxNVFrame::isHandVisible(unsigned long id) const
{
    return findHand(id) != nullptr;
}

double hxNVFrame::getHandQuality(unsigned long id) const
{
    const norvalib_hand* hand = findHand(id);
    return hand ? hand->quality : 0.0;
}

int hxNVFrame::getHandLR(unsigned long id) const
{
    const norvalib_hand* hand = findHand(id);
    // -1 for an unknown hand; otherwise the side as sent. The two tests below read 1 as right and
    // 0 as left, so any other value counts as neither.
    return hand ? hand->side : -1;
}

bool hxNVFrame::isHandRight(unsigned long id) const
{
    const norvalib_hand* hand = findHand(id);
    return hand && hand->side == 1;
}

bool hxNVFrame::isHandLeft(unsigned long id) const
{
    const norvalib_hand* hand = findHand(id);
    return hand && hand->side == 0;
}

int hxNVFrame::getNbFinger(unsigned long id) const
{
    const norvalib_hand* hand = findHand(id);
    // Clamped to 0 to maxFinger like the record counts; an unknown hand gives 0.
    return hand ? std::clamp(int(hand->fingerCount), 0, int(maxFinger)) : 0;
}

void hxNVFrame::getHandPosition(unsigned long id, hxVector& position) const
{
    const norvalib_hand* hand = findHand(id);
    setVector(hand ? hand->pos : nullptr, position);
}

const hxVector hxNVFrame::getHandPosition(unsigned long id) const
{
    const norvalib_hand* hand = findHand(id);
    return vectorOf(hand ? hand->pos : nullptr);
}

void hxNVFrame::getHandOrientation(unsigned long id, hxMatrix& orientation) const
{
    const norvalib_hand* hand = findHand(id);
    setOrientation(hand ? hand->rot : nullptr, orientation);
}

const hxMatrix hxNVFrame::getHandOrientation(unsigned long id) const
{
    const norvalib_hand* hand = findHand(id);
    return orientationOf(hand ? hand->rot : nullptr);
}

// Records by index

const norvalib_body& hxNVFrame::getBodyByIndex(int index) const
{
    // Indexes follow the compacted order left by keepTracked, so index i is the i-th finite
    // record, not the i-th one sent.
    return recordAt(m_body, m_nbBody, maxBody, index);
}

const norvalib_skyrod& hxNVFrame::getSkyrodByIndex(int index) const
{
    return recordAt(m_skyrod, m_nbSkyrod, maxSkyrod, index);
}

const norvalib_tool& hxNVFrame::getMeaToolByIndex(int index) const
{
    return recordAt(m_meaTool, m_nbMeaTool, maxMeaTool, index);
}

const norvalib_marker& hxNVFrame::getMarkerByIndex(int index) const
{
    return recordAt(m_marker, m_nbMarker, maxMarker, index);
}

const norvalib_hand& hxNVFrame::getHandByIndex(int index) const
{
    return recordAt(m_hand, m_nbHand, maxHand, index);
}

// Fingers

const norvalib_finger* hxNVFrame::findFinger(unsigned long handID, unsigned int fingerID) const
{
    // fingerID selects by position in the hand's finger array, not by a searched identifier; only
    // the assert checks that it is below 5.
    assert(fingerID < 5);
    const norvalib_hand* hand = findHand(handID);
    return hand ? &hand->fingers[fingerID] : nullptr;
}

void hxNVFrame::getFingerTipPosition(unsigned long handID, unsigned int fingerID, hxVector& position) const
{
    const norvalib_finger* finger = findFinger(handID, fingerID);
    setVector(finger ? finger->pos : nullptr, position);
}

const hxVector hxNVFrame::getFingerTipPosition(unsigned long handID, unsigned int fingerID) const
{
    const norvalib_finger* finger = findFinger(handID, fingerID);
    return vectorOf(finger ? finger->pos : nullptr);
}

void hxNVFrame::getFingerTipOrientation(unsigned long handID, unsigned int fingerID, hxMatrix& orientation) const
{
    const norvalib_finger* finger = findFinger(handID, fingerID);
    setOrientation(finger ? finger->rot : nullptr, orientation);
}

const hxMatrix hxNVFrame::getFingerTipOrientation(unsigned long handID, unsigned int fingerID) const
{
    const norvalib_finger* finger = findFinger(handID, fingerID);
    return orientationOf(finger ? finger->rot : nullptr);
}

double hxNVFrame::getFingerTipRadius(unsigned long handID, unsigned int fingerID) const
{
    const norvalib_finger* finger = findFinger(handID, fingerID);
    // Scalar finger values fall back to 0.0 when the hand is not held.
    return finger ? finger->radius : 0.0;
}

double hxNVFrame::getOPhalanxLength(unsigned long handID, unsigned int fingerID) const
{
    const norvalib_finger* finger = findFinger(handID, fingerID);
    return finger ? finger->outerLength : 0.0;
}

double hxNVFrame::getMPhalanxLength(unsigned long handID, unsigned int fingerID) const
{
    const norvalib_finger* finger = findFinger(handID, fingerID);
    return finger ? finger->middleLength : 0.0;
}

double hxNVFrame::getIPhalanxLength(unsigned long handID, unsigned int fingerID) const
{
    const norvalib_finger* finger = findFinger(handID, fingerID);
    return finger ? finger->innerLength : 0.0;
}

double hxNVFrame::getOMPhalanxAngle(unsigned long handID, unsigned int fingerID) const
{
    const norvalib_finger* finger = findFinger(handID, fingerID);
    return finger ? finger->outerMiddleAngle : 0.0;
}

double hxNVFrame::getMIPhalanxAngle(unsigned long handID, unsigned int fingerID) const
{
    const norvalib_finger* finger = findFinger(handID, fingerID);
    return finger ? finger->middleInnerAngle : 0.0;
}
