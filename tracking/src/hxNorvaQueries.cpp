// The facade's queries: each answers from the frame of the snapshot that the
// last GUI update took.

#include "hxNorva.h"


// Each query only reads m_view.frame, which takeSnapshot() replaces as a whole on the facade's
// thread, while the loop publishes snapshots of its own instead of writing it. No query takes a
// lock, and two queries made without an update() or refresh() between them see the same frame.
int hxNorva::getNbBody() const
{
    return m_view.frame.getNbBody();
}

int hxNorva::getNbBodyCal() const
{
    // This count is read from the same frame as getNbBody(), so the two counts always describe one
    // frame when no GUI update falls between them.
    return m_view.frame.getNbBodyCal();
}

int hxNorva::getBodyIndexByID(unsigned long id) const
{
    // After going offline the frame stays as the last snapshot left it, because disconnect() does
    // not touch m_view. Lookups therefore still answer from that last frame instead of finding
    // nothing.
    return m_view.frame.getBodyIndexByID(id);
}

unsigned long hxNorva::getBodyIDByIndex(int index) const
{
    // An index means something only against the count from the same snapshot. After update() or
    // refresh() the frame may hold other bodies in other places, so a loop over indices should not
    // span a GUI update.
    return m_view.frame.getBodyIDByIndex(index);
}

bool hxNorva::isBodyVisible(unsigned long id) const
{
    return m_view.frame.isBodyVisible(id);
}

double hxNorva::getBodyQuality(unsigned long id) const
{
    return m_view.frame.getBodyQuality(id);
}

void hxNorva::getBodyPosition(unsigned long id, hxVector& position) const
{
    // The output-argument form lets a caller reuse its own vector. The value form below returns a
    // const copy taken from the same frame.
    m_view.frame.getBodyPosition(id, position);
}

const hxVector hxNorva::getBodyPosition(unsigned long id) const
{
    return m_view.frame.getBodyPosition(id);
}

void hxNorva::getBodyAngles(unsigned long id, hxVector& angles) const
{
    m_view.frame.getBodyAngles(id, angles);
}

const hxVector hxNorva::getBodyAngles(unsigned long id) const
{
    return m_view.frame.getBodyAngles(id);
}

void hxNorva::getBodyOrientation(unsigned long id, hxMatrix& orientation) const
{
    m_view.frame.getBodyOrientation(id, orientation);
}

const hxMatrix hxNorva::getBodyOrientation(unsigned long id) const
{
    return m_view.frame.getBodyOrientation(id);
}

int hxNorva::getNbSkyrod() const
{
    // The Skyrod queries repeat the body pattern and add a button mask. An identifier is looked up
    // anew by each call.
    return m_view.frame.getNbSkyrod();
}

int hxNorva::getSkyrodIndexByID(unsigned long id) const
{
    return m_view.frame.getSkyrodIndexByID(id);
}

unsigned long hxNorva::getSkyrodIDByIndex(int index) const
{
    return m_view.frame.getSkyrodIDByIndex(index);
}

bool hxNorva::isSkyrodVisible(unsigned long id) const
{
    return m_view.frame.isSkyrodVisible(id);
}

double hxNorva::getSkyrodQuality(unsigned long id) const
{
    return m_view.frame.getSkyrodQuality(id);
}

unsigned long hxNorva::getSkyrodBtMask(unsigned long id) const
{
    // The mask is passed through exactly as the frame holds it; no bit is decoded or changed here.
    return m_view.frame.getSkyrodBtMask(id);
}

void hxNorva::getSkyrodPosition(unsigned long id, hxVector& position) const
{
    m_view.frame.getSkyrodPosition(id, position);
}

const hxVector hxNorva::getSkyrodPosition(unsigned long id) const
{
    return m_view.frame.getSkyrodPosition(id);
}

void hxNorva::getSkyrodAngles(unsigned long id, hxVector& angles) const
{
    m_view.frame.getSkyrodAngles(id, angles);
}

const hxVector hxNorva::getSkyrodAngles(unsigned long id) const
{
    return m_view.frame.getSkyrodAngles(id);
}

void hxNorva::getSkyrodOrientation(unsigned long id, hxMatrix& orientation) const
{
    m_view.frame.getSkyrodOrientation(id, orientation);
}

const hxMatrix hxNorva::getSkyrodOrientation(unsigned long id) const
{
    return m_view.frame.getSkyrodOrientation(id);
}

int hxNorva::getNbMeaTool() const
{
    // Measurement tools, unlike bodies and Skyrods, have no angle query. Position, orientation,
    // quality and the button mask are all they offer.
    return m_view.frame.getNbMeaTool();
}

int hxNorva::getMeaToolIndexByID(unsigned long id) const
{
    return m_view.frame.getMeaToolIndexByID(id);
}

unsigned long hxNorva::getMeaToolIDByIndex(int index) const
{
    return m_view.frame.getMeaToolIDByIndex(index);
}

bool hxNorva::isMeaToolVisible(unsigned long id) const
{
    return m_view.frame.isMeaToolVisible(id);
}

double hxNorva::getMeaToolQuality(unsigned long id) const
{
    return m_view.frame.getMeaToolQuality(id);
}

unsigned long hxNorva::getMeaToolBtMask(unsigned long id) const
{
    return m_view.frame.getMeaToolBtMask(id);
}

void hxNorva::getMeaToolPosition(unsigned long id, hxVector& position) const
{
    m_view.frame.getMeaToolPosition(id, position);
}

const hxVector hxNorva::getMeaToolPosition(unsigned long id) const
{
    return m_view.frame.getMeaToolPosition(id);
}

void hxNorva::getMeaToolOrientation(unsigned long id, hxMatrix& orientation) const
{
    m_view.frame.getMeaToolOrientation(id, orientation);
}

const hxMatrix hxNorva::getMeaToolOrientation(unsigned long id) const
{
    return m_view.frame.getMeaToolOrientation(id);
}

int hxNorva::getNbMarker() const
{
    // Markers have a position and quality but no orientation and no button mask.
    return m_view.frame.getNbMarker();
}

int hxNorva::getMarkerIndexByID(unsigned long id) const
{
    return m_view.frame.getMarkerIndexByID(id);
}

unsigned long hxNorva::getMarkerIDByIndex(int index) const
{
    return m_view.frame.getMarkerIDByIndex(index);
}

bool hxNorva::isMarkerVisible(unsigned long id) const
{
    return m_view.frame.isMarkerVisible(id);
}

double hxNorva::getMarkerQuality(unsigned long id) const
{
    return m_view.frame.getMarkerQuality(id);
}

void hxNorva::getMarkerPosition(unsigned long id, hxVector& position) const
{
    m_view.frame.getMarkerPosition(id, position);
}

const hxVector hxNorva::getMarkerPosition(unsigned long id) const
{
    return m_view.frame.getMarkerPosition(id);
}

int hxNorva::getNbHand() const
{
    return m_view.frame.getNbHand();
}

int hxNorva::getHandIndexByID(unsigned long id) const
{
    // Hands are found by identifier like the other kinds. The finger queries further down take
    // this identifier, not the index returned here.
    return m_view.frame.getHandIndexByID(id);
}

unsigned long hxNorva::getHandIDByIndex(int index) const
{
    return m_view.frame.getHandIDByIndex(index);
}

bool hxNorva::isHandVisible(unsigned long id) const
{
    return m_view.frame.isHandVisible(id);
}

double hxNorva::getHandQuality(unsigned long id) const
{
    return m_view.frame.getHandQuality(id);
}

int hxNorva::getHandLR(unsigned long id) const
{
    // getHandLR(), isHandRight() and isHandLeft() each ask the frame on their own. They agree with
    // one another because all three read the same m_view.frame.
    return m_view.frame.getHandLR(id);
}

bool hxNorva::isHandRight(unsigned long id) const
{
    return m_view.frame.isHandRight(id);
}

bool hxNorva::isHandLeft(unsigned long id) const
{
    return m_view.frame.isHandLeft(id);
}

int hxNorva::getNbFinger(unsigned long id) const
{
    // The finger count belongs to the hand with this identifier in the current frame, so it can
    // differ from one snapshot to the next.
    return m_view.frame.getNbFinger(id);
}

void hxNorva::getHandPosition(unsigned long id, hxVector& position) const
{
    m_view.frame.getHandPosition(id, position);
}

const hxVector hxNorva::getHandPosition(unsigned long id) const
{
    return m_view.frame.getHandPosition(id);
}

void hxNorva::getHandOrientation(unsigned long id, hxMatrix& orientation) const
{
    m_view.frame.getHandOrientation(id, orientation);
}

const hxMatrix hxNorva::getHandOrientation(unsigned long id) const
{
    return m_view.frame.getHandOrientation(id);
}

void hxNorva::getFingerTipPosition(unsigned long handID, unsigned int fingerID, hxVector& position) const
{
    // Each finger query first finds the hand by handID in the frame, then picks the finger record
    // by fingerID.
    m_view.frame.getFingerTipPosition(handID, fingerID, position);
}

const hxVector hxNorva::getFingerTipPosition(unsigned long handID, unsigned int fingerID) const
{
    return m_view.frame.getFingerTipPosition(handID, fingerID);
}

void hxNorva::getFingerTipOrientation(unsigned long handID, unsigned int fingerID, hxMatrix& orientation) const
{
    m_view.frame.getFingerTipOrientation(handID, fingerID, orientation);
}

const hxMatrix hxNorva::getFingerTipOrientation(unsigned long handID, unsigned int fingerID) const
{
    return m_view.frame.getFingerTipOrientation(handID, fingerID);
}

double hxNorva::getFingerTipRadius(unsigned long handID, unsigned int fingerID) const
{
    // The tip radius comes from the same finger record as the tip position and orientation.
    return m_view.frame.getFingerTipRadius(handID, fingerID);
}

double hxNorva::getOPhalanxLength(unsigned long handID, unsigned int fingerID) const
{
    // The three phalanx lengths and the two angles after them each look the hand up again. A
    // caller reading all five gets values from one finger record only because the frame cannot
    // change between calls made on the GUI thread.
    return m_view.frame.getOPhalanxLength(handID, fingerID);
}

double hxNorva::getMPhalanxLength(unsigned long handID, unsigned int fingerID) const
{
    return m_view.frame.getMPhalanxLength(handID, fingerID);
}

double hxNorva::getIPhalanxLength(unsigned long handID, unsigned int fingerID) const
{
    return m_view.frame.getIPhalanxLength(handID, fingerID);
}

double hxNorva::getOMPhalanxAngle(unsigned long handID, unsigned int fingerID) const
{
    // The two angles come from the same finger record as the lengths. The facade converts nothing:
    // units and sign are the frame's.
    return m_view.frame.getOMPhalanxAngle(handID, fingerID);
}

double hxNorva::getMIPhalanxAngle(unsigned long handID, unsigned int fingerID) const
{
    return m_view.frame.getMIPhalanxAngle(handID, fingerID);
}
