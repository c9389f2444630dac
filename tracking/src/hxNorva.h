// The one process-wide gateway to the tracking server. It opens and polls the
// measurement protocol library, announces connection changes and new frames
// with signals, and answers queries about the hands, fingers, bodies, Skyrods,
// measurement tools and markers of the last decoded frame by identifier.
//
// States: Offline (no library handle), Connecting (handle open, the worker
// thread awaits the first datagram behind the progress dialog) and Online
// (the event loop polls whenever the data socket is readable, so the GUI
// thread never waits for the server; a second without any datagram clears
// the records and announces it with updated()). Queries are for the GUI
// thread while isConnected() is true; an identifier that the last frame did
// not hold gives -1, false, 0, identity, (0, 0, 0) or an unchanged output
// argument.
#ifndef HXNORVA_H
#define HXNORVA_H

#include "norvalib.h"

#include "hxMatrix.h"
#include "hxNVFrame.h"
#include "hxNVFrameStatistics.h"
#include "hxVector.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>

class QDomDocument;
class QDomElement;
class QSocketNotifier;
class QTimer;
class hxNVConnectionDialog;
class hxNVMessageDialog;
class hxNVThread;

class hxNorva : public QObject
{
    Q_OBJECT

public:
    static hxNorva* getInstance();
    ~hxNorva() override;

    bool isConnected() const;
    hxNVConnectionDialog* getConnectionDialog() const;
    // Counts since the facade last went online; kept after going offline.
    const hxNVFrameStatistics& getFrameStatistics() const;

    // Reading the preferences ends any run-only settings.
    bool readXMLSettings(const QDomElement& element);
    void writeXMLSettings(QDomDocument& document, QDomElement& parent) const;

    // Connection settings for this run only: the connection dialog shows them
    // and going online uses them, while the preferences keep the stored
    // values until the user accepts the dialog with another value for that
    // setting. The controller address switches tactile feedback on.
    void setRunDataPort(int port);
    void setRunController(const QString& ip);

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

signals:
    void connected();
    void disconnected();
    void updated();
    void tfb_enable(bool tfb);
    void IpForTFB(QString ip);

public slots:
    void showConnectionDialog();
    // Goes online with the settings as they stand, as if the user had
    // accepted the connection dialog unchanged: the same checks, progress
    // box and messages.
    void goOnline();
    void connect();
    void disconnect();
    bool update();
    void pauseUpdate();
    void resumeUpdate();

protected slots:
    void setConnected();

private:
    hxNorva();
    void announceTactileFeedback();
    void dropChangedRunSettings();
    void stopWorker();
    void countDatagrams(bool frameDecoded);
    void clearSilentFrame();
    void stopPolling();

    static hxNorva* m_instance;

    std::atomic<bool> m_connected;
    hxNVThread* m_thread;
    hxNVConnectionDialog* m_connectionDialog;
    hxNVMessageDialog* m_progressDialog;
    QMutex m_mutex;
    QSocketNotifier* m_notifier;
    QTimer* m_silenceTimer;
    norvalib_handle* m_handle;
    hxNVFrameStatistics m_statistics;
    // The library's datagram count when the statistics last took it.
    uint64_t m_datagramsCounted;

    // Run-only values (empty when none) and the stored values they shadow.
    QString m_runDataPort;
    QString m_storedDataPort;
    QString m_runControllerIp;
    QString m_storedTfb;
    QString m_storedControllerIp;

    // The last decoded frame, or none.
    hxNVFrame m_records;
};

#endif // HXNORVA_H
