#include "hxNorva.h"

#include "hxNVConnectionDialog.h"
#include "hxNVMessageDialog.h"
#include "hxNVThread.h"

#include <QDomDocument>
#include <QDomElement>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cassert>

namespace {

constexpr int receiveBufferSize = 10000;
constexpr uint32_t receiveTimeoutUs = 1000000;
// Online, the records of a server that has fallen silent for this long are
// dropped, as a first poll would give up on it.
constexpr int silenceMs = 1000;

// The library stores the count as announced, which may exceed what it could
// hold (or be negative); only the stored records count.
int heldCount(int announced, int capacity)
{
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
    return record ? int(record - records) : -1;
}

template <typename Record>
unsigned long idOfRecord(const Record* records, int announced, int capacity, int index)
{
    assert(index >= 0 && index < heldCount(announced, capacity));
    return records[index].id;
}

// The nine reals of a rotation are sent column by column.
hxMatrix toMatrix(const float* rotation)
{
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
    if (values)
        vector.setValues(values);
}

const hxVector vectorOf(const float* values)
{
    return values ? hxVector(values) : hxVector();
}

} // namespace

hxNorva* hxNorva::m_instance = nullptr;

hxNorva* hxNorva::getInstance()
{
    if (!m_instance)
        m_instance = new hxNorva;
    return m_instance;
}

hxNorva::hxNorva()
    : QObject(nullptr)
    , m_connected(false)
    , m_notifier(nullptr)
    , m_handle(nullptr)
    , m_datagramsCounted(0)
    , m_frame(0)
    , m_timestamp(-1.0)
    , m_nbBody(0)
    , m_nbBodyCal(-1)
    , m_body()
    , m_nbSkyrod(0)
    , m_skyrod()
    , m_nbMeaTool(0)
    , m_meaTool()
    , m_nbMarker(0)
    , m_marker()
    , m_nbHand(0)
    , m_hand()
{
    m_connectionDialog = new hxNVConnectionDialog(nullptr, false, false);
    m_progressDialog = new hxNVMessageDialog(nullptr);
    m_thread = new hxNVThread(this);
    m_silenceTimer = new QTimer(this);
    m_silenceTimer->setSingleShot(true);
    m_silenceTimer->setInterval(silenceMs);

    // connect() and disconnect() are slots of this class and hide QObject's.
    QObject::connect(m_silenceTimer, &QTimer::timeout, this, &hxNorva::clearSilentFrame);
    QObject::connect(m_connectionDialog, &QDialog::accepted, this, &hxNorva::dropChangedRunSettings);
    QObject::connect(m_connectionDialog, &QDialog::accepted, this, &hxNorva::connect);
    QObject::connect(m_progressDialog, &QDialog::rejected, m_thread, &hxNVThread::stop);
    QObject::connect(m_thread, &hxNVThread::connected, this, &hxNorva::setConnected);
    QObject::connect(m_thread, &QThread::finished, this, [this] {
        if (m_thread->isStopped())
            disconnect();
    });
    QObject::connect(m_thread, &hxNVThread::failed, this, &hxNorva::disconnect);
    QObject::connect(m_thread, &hxNVThread::connected, m_progressDialog, &QDialog::accept);
    QObject::connect(m_thread, &hxNVThread::failed, m_progressDialog, &QDialog::accept);
}

hxNorva::~hxNorva()
{
    stopWorker();
    stopPolling();
    norvalib_exit(m_handle);
    delete m_progressDialog;
    delete m_connectionDialog;
    m_instance = nullptr;
}

bool hxNorva::isConnected() const
{
    return m_connected;
}

hxNVConnectionDialog* hxNorva::getConnectionDialog() const
{
    return m_connectionDialog;
}

const hxNVFrameStatistics& hxNorva::getFrameStatistics() const
{
    return m_statistics;
}

bool hxNorva::readXMLSettings(const QDomElement& element)
{
    if (element.tagName() != QLatin1String("SERVER"))
        return false;
    m_runDataPort.clear();
    m_runControllerIp.clear();
    m_connectionDialog->setDataPortString(element.attribute(QStringLiteral("DATAPORT"), QStringLiteral("9000")));
    m_connectionDialog->setConnectionTfbString(element.attribute(QStringLiteral("TACTILE"), QStringLiteral("false")));
    m_connectionDialog->setControllerIp(element.attribute(QStringLiteral("CONTROLLERIP"),
                                                          QString::fromLatin1(hxNVConnectionDialog::defaultControllerIp)));
    return true;
}

void hxNorva::writeXMLSettings(QDomDocument& document, QDomElement& parent) const
{
    QDomElement server = document.createElement(QStringLiteral("SERVER"));
    const bool runPort = !m_runDataPort.isEmpty();
    const bool runController = !m_runControllerIp.isEmpty();
    server.setAttribute(QStringLiteral("DATAPORT"),
                        runPort ? m_storedDataPort : m_connectionDialog->getDataPortString());
    server.setAttribute(QStringLiteral("TACTILE"),
                        runController ? m_storedTfb : m_connectionDialog->getConnectionTfbString());
    server.setAttribute(QStringLiteral("CONTROLLERIP"),
                        runController ? m_storedControllerIp : m_connectionDialog->getControllerIpString());
    parent.appendChild(server);
}

void hxNorva::setRunDataPort(int port)
{
    if (m_runDataPort.isEmpty())
        m_storedDataPort = m_connectionDialog->getDataPortString();
    m_runDataPort = QString::number(port);
    m_connectionDialog->setDataPortString(m_runDataPort);
}

void hxNorva::setRunController(const QString& ip)
{
    assert(!ip.isEmpty());
    if (m_runControllerIp.isEmpty()) {
        m_storedTfb = m_connectionDialog->getConnectionTfbString();
        m_storedControllerIp = m_connectionDialog->getControllerIpString();
    }
    m_runControllerIp = ip;
    m_connectionDialog->setConnectionTfb(true);
    m_connectionDialog->setControllerIp(ip);
}

void hxNorva::dropChangedRunSettings()
{
    // A value the user changed in the dialog is the user's setting now, and
    // the preferences take it.
    if (m_connectionDialog->getDataPortString() != m_runDataPort)
        m_runDataPort.clear();
    if (!m_connectionDialog->getConnectionTfb() || m_connectionDialog->getControllerIpString() != m_runControllerIp)
        m_runControllerIp.clear();
}

void hxNorva::showConnectionDialog()
{
    m_connectionDialog->exec();
    announceTactileFeedback();
}

void hxNorva::goOnline()
{
    // The dialog's OK checks the values and, when they pass, accepts it
    // without showing it, which goes on as a user's OK does.
    m_connectionDialog->setResult(QDialog::Rejected);
    m_connectionDialog->clickOk();
    if (m_connectionDialog->result() == QDialog::Accepted)
        announceTactileFeedback();
}

void hxNorva::announceTactileFeedback()
{
    const bool tfb = m_connectionDialog->getConnectionTfb();
    emit tfb_enable(tfb);
    if (tfb)
        emit IpForTFB(m_connectionDialog->getControllerIpString());
}

void hxNorva::connect()
{
    if (m_connected || (m_handle && !m_thread->isStopped()))
        return;
    // A cancelled attempt may still be waiting for its poll to return: end it
    // first, the data port is still bound to its handle.
    if (m_handle)
        disconnect();

    m_progressDialog->show();
    m_handle = norvalib_init(quint16(m_connectionDialog->getDataPort()), nullptr, 0,
                             receiveBufferSize, receiveTimeoutUs);
    if (!m_handle) {
        m_progressDialog->hide();
        QMessageBox::information(nullptr, tr("[Norvalib] Error"),
                                 tr("Norvalib init error.\nCheck network preferences."), QMessageBox::Ok);
        return;
    }
    m_thread->startFirstPoll();
}

void hxNorva::disconnect()
{
    if (m_connected) {
        stopPolling();
        norvalib_exit(m_handle);
        m_handle = nullptr;
        m_connected = false;
        emit disconnected();
        return;
    }
    if (!m_handle)
        return;

    // The first poll failed or was cancelled. The library is closed only once
    // the worker has ended, so that it is never in use while it goes away; a
    // cancelled attempt ends without a message.
    const bool cancelled = m_thread->isStopped();
    stopWorker();
    QString message;
    if (!cancelled) {
        if (norvalib_timeout(m_handle))
            message = tr("Timeout while waiting for udp data.\nGoing offline...");
        else if (norvalib_udperror(m_handle))
            message = tr("Error while sending / receiving udp data.\nGoing offline...");
        else if (norvalib_parseerror(m_handle))
            message = tr("Error while parsing udp data.\nGoing offline...");
    }
    norvalib_exit(m_handle);
    m_handle = nullptr;
    if (!message.isEmpty())
        QMessageBox::information(nullptr, tr("[Norvalib] Error"), message, QMessageBox::Ok);
}

void hxNorva::setConnected()
{
    // The attempt may have been cancelled or abandoned while this notice was
    // under way.
    if (!m_handle || m_thread->isStopped())
        return;
    // The frame that the first poll decoded opens the counts.
    m_datagramsCounted = norvalib_datagram_count(m_handle);
    m_statistics.reset();
    m_statistics.addFrame(m_frame, m_datagramsCounted);
    m_connected = true;
    emit connected();
    // From now on the event loop waits for the socket, never a poll.
    norvalib_set_timeout(m_handle, 0);
    m_notifier = new QSocketNotifier(norvalib_socket(m_handle), QSocketNotifier::Read, this);
    QObject::connect(m_notifier, &QSocketNotifier::activated, this, &hxNorva::update);
    m_silenceTimer->start();
}

bool hxNorva::update()
{
    if (!m_mutex.tryLock())
        return true;
    const bool received = norvalib_receive(m_handle, &m_frame, &m_timestamp, &m_nbBodyCal,
                                           &m_nbBody, m_body, maxBody,
                                           &m_nbSkyrod, m_skyrod, maxSkyrod,
                                           &m_nbMeaTool, m_meaTool, maxMeaTool,
                                           &m_nbMarker, m_marker, maxMarker,
                                           &m_nbHand, m_hand, maxHand) == 1;
    // A datagram that fails halfway leaves the counts it had read; its
    // records must not be taken for a frame. Online, finding nothing waiting
    // is no failure: the silence timer decides when the frame is stale.
    const bool nothingWaiting = m_connected && m_handle && norvalib_timeout(m_handle);
    if (!received && !nothingWaiting)
        clearRecords();
    // Only the GUI thread counts: the worker's first poll is counted when it
    // makes the facade Online.
    if (m_connected)
        countDatagrams(received);
    if (received && m_connected) {
        if (m_notifier && m_notifier->isEnabled())
            m_silenceTimer->start();
        emit updated();
    }
    m_mutex.unlock();
    return received;
}

void hxNorva::countDatagrams(bool frameDecoded)
{
    const uint64_t total = norvalib_datagram_count(m_handle);
    const uint64_t read = total - m_datagramsCounted;
    m_datagramsCounted = total;
    if (frameDecoded)
        m_statistics.addFrame(m_frame, read);
    else if (read > 0)
        m_statistics.addUndecoded(read);
}

void hxNorva::pauseUpdate()
{
    if (m_notifier)
        m_notifier->setEnabled(false);
    m_silenceTimer->stop();
}

void hxNorva::resumeUpdate()
{
    if (!m_notifier)
        return;
    m_notifier->setEnabled(true);
    m_silenceTimer->start();
    // What queued up or was dropped during the pause is no loss.
    m_statistics.startRun();
}

void hxNorva::clearSilentFrame()
{
    if (!m_mutex.tryLock())
        return;
    clearRecords();
    m_statistics.startRun();
    // The window's indicator and the view read the records on updated().
    if (m_connected)
        emit updated();
    m_mutex.unlock();
}

void hxNorva::stopPolling()
{
    m_silenceTimer->stop();
    if (!m_notifier)
        return;
    // The socket closes next: the notifier must not watch it any more, even
    // when its own activation is what led here.
    m_notifier->setEnabled(false);
    m_notifier->deleteLater();
    m_notifier = nullptr;
}

void hxNorva::clearRecords()
{
    m_frame = 0;
    m_timestamp = -1.0;
    m_nbBodyCal = -1;
    m_nbBody = 0;
    m_nbSkyrod = 0;
    m_nbMeaTool = 0;
    m_nbMarker = 0;
    m_nbHand = 0;
}

void hxNorva::stopWorker()
{
    m_thread->stop();
    m_thread->wait();
    if (m_progressDialog->isVisible())
        m_progressDialog->hide();
}

// Bodies

int hxNorva::getNbBody() const
{
    return heldCount(m_nbBody, maxBody);
}

int hxNorva::getNbBodyCal() const
{
    return m_nbBodyCal;
}

int hxNorva::getBodyIndexByID(unsigned long id) const
{
    return indexOfRecord(m_body, m_nbBody, maxBody, id);
}

unsigned long hxNorva::getBodyIDByIndex(int index) const
{
    return idOfRecord(m_body, m_nbBody, maxBody, index);
}

bool hxNorva::isBodyVisible(unsigned long id) const
{
    return findRecord(m_body, m_nbBody, maxBody, id) != nullptr;
}

double hxNorva::getBodyQuality(unsigned long id) const
{
    const norvalib_body* body = findRecord(m_body, m_nbBody, maxBody, id);
    return body ? body->quality : 0.0;
}

void hxNorva::getBodyPosition(unsigned long id, hxVector& position) const
{
    const norvalib_body* body = findRecord(m_body, m_nbBody, maxBody, id);
    setVector(body ? body->pos : nullptr, position);
}

const hxVector hxNorva::getBodyPosition(unsigned long id) const
{
    const norvalib_body* body = findRecord(m_body, m_nbBody, maxBody, id);
    return vectorOf(body ? body->pos : nullptr);
}

void hxNorva::getBodyAngles(unsigned long id, hxVector& angles) const
{
    const norvalib_body* body = findRecord(m_body, m_nbBody, maxBody, id);
    setVector(body ? body->angles : nullptr, angles);
}

const hxVector hxNorva::getBodyAngles(unsigned long id) const
{
    const norvalib_body* body = findRecord(m_body, m_nbBody, maxBody, id);
    return vectorOf(body ? body->angles : nullptr);
}

void hxNorva::getBodyOrientation(unsigned long id, hxMatrix& orientation) const
{
    const norvalib_body* body = findRecord(m_body, m_nbBody, maxBody, id);
    setOrientation(body ? body->rot : nullptr, orientation);
}

const hxMatrix hxNorva::getBodyOrientation(unsigned long id) const
{
    const norvalib_body* body = findRecord(m_body, m_nbBody, maxBody, id);
    return orientationOf(body ? body->rot : nullptr);
}

// Skyrods: a quality of -1 marks a device that is announced but not tracked.

int hxNorva::getNbSkyrod() const
{
    return heldCount(m_nbSkyrod, maxSkyrod);
}

int hxNorva::getSkyrodIndexByID(unsigned long id) const
{
    return indexOfRecord(m_skyrod, m_nbSkyrod, maxSkyrod, id);
}

unsigned long hxNorva::getSkyrodIDByIndex(int index) const
{
    return idOfRecord(m_skyrod, m_nbSkyrod, maxSkyrod, index);
}

bool hxNorva::isSkyrodVisible(unsigned long id) const
{
    const norvalib_skyrod* skyrod = findRecord(m_skyrod, m_nbSkyrod, maxSkyrod, id);
    return skyrod && skyrod->quality != -1.0f;
}

double hxNorva::getSkyrodQuality(unsigned long id) const
{
    const norvalib_skyrod* skyrod = findRecord(m_skyrod, m_nbSkyrod, maxSkyrod, id);
    return skyrod ? skyrod->quality : 0.0;
}

unsigned long hxNorva::getSkyrodBtMask(unsigned long id) const
{
    const norvalib_skyrod* skyrod = findRecord(m_skyrod, m_nbSkyrod, maxSkyrod, id);
    return skyrod ? skyrod->buttons : 0;
}

void hxNorva::getSkyrodPosition(unsigned long id, hxVector& position) const
{
    const norvalib_skyrod* skyrod = findRecord(m_skyrod, m_nbSkyrod, maxSkyrod, id);
    setVector(skyrod ? skyrod->pos : nullptr, position);
}

const hxVector hxNorva::getSkyrodPosition(unsigned long id) const
{
    const norvalib_skyrod* skyrod = findRecord(m_skyrod, m_nbSkyrod, maxSkyrod, id);
    return vectorOf(skyrod ? skyrod->pos : nullptr);
}

void hxNorva::getSkyrodAngles(unsigned long id, hxVector& angles) const
{
    const norvalib_skyrod* skyrod = findRecord(m_skyrod, m_nbSkyrod, maxSkyrod, id);
    setVector(skyrod ? skyrod->angles : nullptr, angles);
}

const hxVector hxNorva::getSkyrodAngles(unsigned long id) const
{
    const norvalib_skyrod* skyrod = findRecord(m_skyrod, m_nbSkyrod, maxSkyrod, id);
    return vectorOf(skyrod ? skyrod->angles : nullptr);
}

void hxNorva::getSkyrodOrientation(unsigned long id, hxMatrix& orientation) const
{
    const norvalib_skyrod* skyrod = findRecord(m_skyrod, m_nbSkyrod, maxSkyrod, id);
    setOrientation(skyrod ? skyrod->rot : nullptr, orientation);
}

const hxMatrix hxNorva::getSkyrodOrientation(unsigned long id) const
{
    const norvalib_skyrod* skyrod = findRecord(m_skyrod, m_nbSkyrod, maxSkyrod, id);
    return orientationOf(skyrod ? skyrod->rot : nullptr);
}

// Measurement tools: a quality of -1 marks a tool that is not tracked.

int hxNorva::getNbMeaTool() const
{
    return heldCount(m_nbMeaTool, maxMeaTool);
}

int hxNorva::getMeaToolIndexByID(unsigned long id) const
{
    return indexOfRecord(m_meaTool, m_nbMeaTool, maxMeaTool, id);
}

unsigned long hxNorva::getMeaToolIDByIndex(int index) const
{
    return idOfRecord(m_meaTool, m_nbMeaTool, maxMeaTool, index);
}

bool hxNorva::isMeaToolVisible(unsigned long id) const
{
    const norvalib_tool* tool = findRecord(m_meaTool, m_nbMeaTool, maxMeaTool, id);
    return tool && tool->quality != -1.0f;
}

double hxNorva::getMeaToolQuality(unsigned long id) const
{
    const norvalib_tool* tool = findRecord(m_meaTool, m_nbMeaTool, maxMeaTool, id);
    return tool ? tool->quality : 0.0;
}

unsigned long hxNorva::getMeaToolBtMask(unsigned long id) const
{
    const norvalib_tool* tool = findRecord(m_meaTool, m_nbMeaTool, maxMeaTool, id);
    return tool ? tool->buttons : 0;
}

void hxNorva::getMeaToolPosition(unsigned long id, hxVector& position) const
{
    const norvalib_tool* tool = findRecord(m_meaTool, m_nbMeaTool, maxMeaTool, id);
    setVector(tool ? tool->pos : nullptr, position);
}

const hxVector hxNorva::getMeaToolPosition(unsigned long id) const
{
    const norvalib_tool* tool = findRecord(m_meaTool, m_nbMeaTool, maxMeaTool, id);
    return vectorOf(tool ? tool->pos : nullptr);
}

void hxNorva::getMeaToolOrientation(unsigned long id, hxMatrix& orientation) const
{
    const norvalib_tool* tool = findRecord(m_meaTool, m_nbMeaTool, maxMeaTool, id);
    setOrientation(tool ? tool->rot : nullptr, orientation);
}

const hxMatrix hxNorva::getMeaToolOrientation(unsigned long id) const
{
    const norvalib_tool* tool = findRecord(m_meaTool, m_nbMeaTool, maxMeaTool, id);
    return orientationOf(tool ? tool->rot : nullptr);
}

// Markers

int hxNorva::getNbMarker() const
{
    return heldCount(m_nbMarker, maxMarker);
}

int hxNorva::getMarkerIndexByID(unsigned long id) const
{
    return indexOfRecord(m_marker, m_nbMarker, maxMarker, id);
}

unsigned long hxNorva::getMarkerIDByIndex(int index) const
{
    return idOfRecord(m_marker, m_nbMarker, maxMarker, index);
}

bool hxNorva::isMarkerVisible(unsigned long id) const
{
    return findRecord(m_marker, m_nbMarker, maxMarker, id) != nullptr;
}

double hxNorva::getMarkerQuality(unsigned long id) const
{
    const norvalib_marker* marker = findRecord(m_marker, m_nbMarker, maxMarker, id);
    return marker ? marker->quality : 0.0;
}

void hxNorva::getMarkerPosition(unsigned long id, hxVector& position) const
{
    const norvalib_marker* marker = findRecord(m_marker, m_nbMarker, maxMarker, id);
    setVector(marker ? marker->pos : nullptr, position);
}

const hxVector hxNorva::getMarkerPosition(unsigned long id) const
{
    const norvalib_marker* marker = findRecord(m_marker, m_nbMarker, maxMarker, id);
    return vectorOf(marker ? marker->pos : nullptr);
}

// Hands

const norvalib_hand* hxNorva::findHand(unsigned long id) const
{
    return findRecord(m_hand, m_nbHand, maxHand, id);
}

int hxNorva::getNbHand() const
{
    return heldCount(m_nbHand, maxHand);
}

int hxNorva::getHandIndexByID(unsigned long id) const
{
    return indexOfRecord(m_hand, m_nbHand, maxHand, id);
}

unsigned long hxNorva::getHandIDByIndex(int index) const
{
    return idOfRecord(m_hand, m_nbHand, maxHand, index);
}

bool hxNorva::isHandVisible(unsigned long id) const
{
    return findHand(id) != nullptr;
}

double hxNorva::getHandQuality(unsigned long id) const
{
    const norvalib_hand* hand = findHand(id);
    return hand ? hand->quality : 0.0;
}

int hxNorva::getHandLR(unsigned long id) const
{
    const norvalib_hand* hand = findHand(id);
    return hand ? hand->side : -1;
}

bool hxNorva::isHandRight(unsigned long id) const
{
    const norvalib_hand* hand = findHand(id);
    return hand && hand->side == 1;
}

bool hxNorva::isHandLeft(unsigned long id) const
{
    const norvalib_hand* hand = findHand(id);
    return hand && hand->side == 0;
}

int hxNorva::getNbFinger(unsigned long id) const
{
    const norvalib_hand* hand = findHand(id);
    return hand ? std::clamp(int(hand->fingerCount), 0, int(maxFinger)) : 0;
}

void hxNorva::getHandPosition(unsigned long id, hxVector& position) const
{
    const norvalib_hand* hand = findHand(id);
    setVector(hand ? hand->pos : nullptr, position);
}

const hxVector hxNorva::getHandPosition(unsigned long id) const
{
    const norvalib_hand* hand = findHand(id);
    return vectorOf(hand ? hand->pos : nullptr);
}

void hxNorva::getHandOrientation(unsigned long id, hxMatrix& orientation) const
{
    const norvalib_hand* hand = findHand(id);
    setOrientation(hand ? hand->rot : nullptr, orientation);
}

const hxMatrix hxNorva::getHandOrientation(unsigned long id) const
{
    const norvalib_hand* hand = findHand(id);
    return orientationOf(hand ? hand->rot : nullptr);
}

// Fingers

const norvalib_finger* hxNorva::findFinger(unsigned long handID, unsigned int fingerID) const
{
    assert(fingerID < 5);
    const norvalib_hand* hand = findHand(handID);
    return hand ? &hand->fingers[fingerID] : nullptr;
}

void hxNorva::getFingerTipPosition(unsigned long handID, unsigned int fingerID, hxVector& position) const
{
    const norvalib_finger* finger = findFinger(handID, fingerID);
    setVector(finger ? finger->pos : nullptr, position);
}

const hxVector hxNorva::getFingerTipPosition(unsigned long handID, unsigned int fingerID) const
{
    const norvalib_finger* finger = findFinger(handID, fingerID);
    return vectorOf(finger ? finger->pos : nullptr);
}

void hxNorva::getFingerTipOrientation(unsigned long handID, unsigned int fingerID, hxMatrix& orientation) const
{
    const norvalib_finger* finger = findFinger(handID, fingerID);
    setOrientation(finger ? finger->rot : nullptr, orientation);
}

const hxMatrix hxNorva::getFingerTipOrientation(unsigned long handID, unsigned int fingerID) const
{
    const norvalib_finger* finger = findFinger(handID, fingerID);
    return orientationOf(finger ? finger->rot : nullptr);
}

double hxNorva::getFingerTipRadius(unsigned long handID, unsigned int fingerID) const
{
    const norvalib_finger* finger = findFinger(handID, fingerID);
    return finger ? finger->radius : 0.0;
}

double hxNorva::getOPhalanxLength(unsigned long handID, unsigned int fingerID) const
{
    const norvalib_finger* finger = findFinger(handID, fingerID);
    return finger ? finger->outerLength : 0.0;
}

double hxNorva::getMPhalanxLength(unsigned long handID, unsigned int fingerID) const
{
    const norvalib_finger* finger = findFinger(handID, fingerID);
    return finger ? finger->middleLength : 0.0;
}

double hxNorva::getIPhalanxLength(unsigned long handID, unsigned int fingerID) const
{
    const norvalib_finger* finger = findFinger(handID, fingerID);
    return finger ? finger->innerLength : 0.0;
}

double hxNorva::getOMPhalanxAngle(unsigned long handID, unsigned int fingerID) const
{
    const norvalib_finger* finger = findFinger(handID, fingerID);
    return finger ? finger->outerMiddleAngle : 0.0;
}

double hxNorva::getMIPhalanxAngle(unsigned long handID, unsigned int fingerID) const
{
    const norvalib_finger* finger = findFinger(handID, fingerID);
    return finger ? finger->middleInnerAngle : 0.0;
}
