#include "hxNorva.h"

#include "hxNVConnectionDialog.h"
#include "hxNVMessageDialog.h"
#include "hxNVThread.h"

#include <QDomDocument>
#include <QDomElement>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>

#include <cassert>

namespace {

constexpr int receiveBufferSize = 10000;
constexpr uint32_t receiveTimeoutUs = 1000000;
// Online, the records of a server that has fallen silent for this long are
// dropped, as a first poll would give up on it.
constexpr int silenceMs = 1000;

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
    m_statistics.addFrame(m_records.getFrameNumber(), m_datagramsCounted);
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
    const bool received = m_records.receive(m_handle);
    // A datagram that fails halfway leaves the counts it had read; its
    // records must not be taken for a frame. Online, finding nothing waiting
    // is no failure: the silence timer decides when the frame is stale.
    const bool nothingWaiting = m_connected && m_handle && norvalib_timeout(m_handle);
    if (!received && !nothingWaiting)
        m_records.clear();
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
        m_statistics.addFrame(m_records.getFrameNumber(), read);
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
    m_records.clear();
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

void hxNorva::stopWorker()
{
    m_thread->stop();
    m_thread->wait();
    if (m_progressDialog->isVisible())
        m_progressDialog->hide();
}

// Queries answer from the records of the last decoded frame.

int hxNorva::getNbBody() const
{
    return m_records.getNbBody();
}

int hxNorva::getNbBodyCal() const
{
    return m_records.getNbBodyCal();
}

int hxNorva::getBodyIndexByID(unsigned long id) const
{
    return m_records.getBodyIndexByID(id);
}

unsigned long hxNorva::getBodyIDByIndex(int index) const
{
    return m_records.getBodyIDByIndex(index);
}

bool hxNorva::isBodyVisible(unsigned long id) const
{
    return m_records.isBodyVisible(id);
}

double hxNorva::getBodyQuality(unsigned long id) const
{
    return m_records.getBodyQuality(id);
}

void hxNorva::getBodyPosition(unsigned long id, hxVector& position) const
{
    m_records.getBodyPosition(id, position);
}

const hxVector hxNorva::getBodyPosition(unsigned long id) const
{
    return m_records.getBodyPosition(id);
}

void hxNorva::getBodyAngles(unsigned long id, hxVector& angles) const
{
    m_records.getBodyAngles(id, angles);
}

const hxVector hxNorva::getBodyAngles(unsigned long id) const
{
    return m_records.getBodyAngles(id);
}

void hxNorva::getBodyOrientation(unsigned long id, hxMatrix& orientation) const
{
    m_records.getBodyOrientation(id, orientation);
}

const hxMatrix hxNorva::getBodyOrientation(unsigned long id) const
{
    return m_records.getBodyOrientation(id);
}

int hxNorva::getNbSkyrod() const
{
    return m_records.getNbSkyrod();
}

int hxNorva::getSkyrodIndexByID(unsigned long id) const
{
    return m_records.getSkyrodIndexByID(id);
}

unsigned long hxNorva::getSkyrodIDByIndex(int index) const
{
    return m_records.getSkyrodIDByIndex(index);
}

bool hxNorva::isSkyrodVisible(unsigned long id) const
{
    return m_records.isSkyrodVisible(id);
}

double hxNorva::getSkyrodQuality(unsigned long id) const
{
    return m_records.getSkyrodQuality(id);
}

unsigned long hxNorva::getSkyrodBtMask(unsigned long id) const
{
    return m_records.getSkyrodBtMask(id);
}

void hxNorva::getSkyrodPosition(unsigned long id, hxVector& position) const
{
    m_records.getSkyrodPosition(id, position);
}

const hxVector hxNorva::getSkyrodPosition(unsigned long id) const
{
    return m_records.getSkyrodPosition(id);
}

void hxNorva::getSkyrodAngles(unsigned long id, hxVector& angles) const
{
    m_records.getSkyrodAngles(id, angles);
}

const hxVector hxNorva::getSkyrodAngles(unsigned long id) const
{
    return m_records.getSkyrodAngles(id);
}

void hxNorva::getSkyrodOrientation(unsigned long id, hxMatrix& orientation) const
{
    m_records.getSkyrodOrientation(id, orientation);
}

const hxMatrix hxNorva::getSkyrodOrientation(unsigned long id) const
{
    return m_records.getSkyrodOrientation(id);
}

int hxNorva::getNbMeaTool() const
{
    return m_records.getNbMeaTool();
}

int hxNorva::getMeaToolIndexByID(unsigned long id) const
{
    return m_records.getMeaToolIndexByID(id);
}

unsigned long hxNorva::getMeaToolIDByIndex(int index) const
{
    return m_records.getMeaToolIDByIndex(index);
}

bool hxNorva::isMeaToolVisible(unsigned long id) const
{
    return m_records.isMeaToolVisible(id);
}

double hxNorva::getMeaToolQuality(unsigned long id) const
{
    return m_records.getMeaToolQuality(id);
}

unsigned long hxNorva::getMeaToolBtMask(unsigned long id) const
{
    return m_records.getMeaToolBtMask(id);
}

void hxNorva::getMeaToolPosition(unsigned long id, hxVector& position) const
{
    m_records.getMeaToolPosition(id, position);
}

const hxVector hxNorva::getMeaToolPosition(unsigned long id) const
{
    return m_records.getMeaToolPosition(id);
}

void hxNorva::getMeaToolOrientation(unsigned long id, hxMatrix& orientation) const
{
    m_records.getMeaToolOrientation(id, orientation);
}

const hxMatrix hxNorva::getMeaToolOrientation(unsigned long id) const
{
    return m_records.getMeaToolOrientation(id);
}

int hxNorva::getNbMarker() const
{
    return m_records.getNbMarker();
}

int hxNorva::getMarkerIndexByID(unsigned long id) const
{
    return m_records.getMarkerIndexByID(id);
}

unsigned long hxNorva::getMarkerIDByIndex(int index) const
{
    return m_records.getMarkerIDByIndex(index);
}

bool hxNorva::isMarkerVisible(unsigned long id) const
{
    return m_records.isMarkerVisible(id);
}

double hxNorva::getMarkerQuality(unsigned long id) const
{
    return m_records.getMarkerQuality(id);
}

void hxNorva::getMarkerPosition(unsigned long id, hxVector& position) const
{
    m_records.getMarkerPosition(id, position);
}

const hxVector hxNorva::getMarkerPosition(unsigned long id) const
{
    return m_records.getMarkerPosition(id);
}

int hxNorva::getNbHand() const
{
    return m_records.getNbHand();
}

int hxNorva::getHandIndexByID(unsigned long id) const
{
    return m_records.getHandIndexByID(id);
}

unsigned long hxNorva::getHandIDByIndex(int index) const
{
    return m_records.getHandIDByIndex(index);
}

bool hxNorva::isHandVisible(unsigned long id) const
{
    return m_records.isHandVisible(id);
}

double hxNorva::getHandQuality(unsigned long id) const
{
    return m_records.getHandQuality(id);
}

int hxNorva::getHandLR(unsigned long id) const
{
    return m_records.getHandLR(id);
}

bool hxNorva::isHandRight(unsigned long id) const
{
    return m_records.isHandRight(id);
}

bool hxNorva::isHandLeft(unsigned long id) const
{
    return m_records.isHandLeft(id);
}

int hxNorva::getNbFinger(unsigned long id) const
{
    return m_records.getNbFinger(id);
}

void hxNorva::getHandPosition(unsigned long id, hxVector& position) const
{
    m_records.getHandPosition(id, position);
}

const hxVector hxNorva::getHandPosition(unsigned long id) const
{
    return m_records.getHandPosition(id);
}

void hxNorva::getHandOrientation(unsigned long id, hxMatrix& orientation) const
{
    m_records.getHandOrientation(id, orientation);
}

const hxMatrix hxNorva::getHandOrientation(unsigned long id) const
{
    return m_records.getHandOrientation(id);
}

void hxNorva::getFingerTipPosition(unsigned long handID, unsigned int fingerID, hxVector& position) const
{
    m_records.getFingerTipPosition(handID, fingerID, position);
}

const hxVector hxNorva::getFingerTipPosition(unsigned long handID, unsigned int fingerID) const
{
    return m_records.getFingerTipPosition(handID, fingerID);
}

void hxNorva::getFingerTipOrientation(unsigned long handID, unsigned int fingerID, hxMatrix& orientation) const
{
    m_records.getFingerTipOrientation(handID, fingerID, orientation);
}

const hxMatrix hxNorva::getFingerTipOrientation(unsigned long handID, unsigned int fingerID) const
{
    return m_records.getFingerTipOrientation(handID, fingerID);
}

double hxNorva::getFingerTipRadius(unsigned long handID, unsigned int fingerID) const
{
    return m_records.getFingerTipRadius(handID, fingerID);
}

double hxNorva::getOPhalanxLength(unsigned long handID, unsigned int fingerID) const
{
    return m_records.getOPhalanxLength(handID, fingerID);
}

double hxNorva::getMPhalanxLength(unsigned long handID, unsigned int fingerID) const
{
    return m_records.getMPhalanxLength(handID, fingerID);
}

double hxNorva::getIPhalanxLength(unsigned long handID, unsigned int fingerID) const
{
    return m_records.getIPhalanxLength(handID, fingerID);
}

double hxNorva::getOMPhalanxAngle(unsigned long handID, unsigned int fingerID) const
{
    return m_records.getOMPhalanxAngle(handID, fingerID);
}

double hxNorva::getMIPhalanxAngle(unsigned long handID, unsigned int fingerID) const
{
    return m_records.getMIPhalanxAngle(handID, fingerID);
}
