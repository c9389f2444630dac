// Connection settings for the tracking server: the UDP data port on which the
// measurement datagrams arrive, whether tactile feedback goes to the
// finger-tracking controller at which address, and whether the live OSC
// stream goes to which host and port. The optional body and
// measurement-tool sections choose a reference device; the program keeps them
// hidden.
#ifndef HXNVCONNECTIONDIALOG_H
#define HXNVCONNECTIONDIALOG_H

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class hxNVConnectionDialog : public QDialog
{
    Q_OBJECT

public:
    // Factory-default address of the finger-tracking controller, on the
    // tracking system's private network. The preferences file falls back to
    // the same value.
    static constexpr char defaultControllerIp[] = "192.168.100.10";
    // Where the OSC stream goes when it is first switched on: a listener on
    // this machine.
    static constexpr char defaultOscAddress[] = "127.0.0.1:9001";

    hxNVConnectionDialog(QWidget* parent = nullptr, bool showBody = false, bool showMT = false);

    int getDataPort() const;
    QString getDataPortString() const;
    bool getConnectionTfb() const;
    QString getConnectionTfbString() const;
    QString getControllerIpString() const;
    bool getConnectionOsc() const;
    QString getConnectionOscString() const;
    QString getOscAddressString() const;
    // What OK takes for a usable OSC address; without a check, any text
    // but an empty one.
    void setOscAddressCheck(const std::function<bool(const QString&)>& check);
    bool useBody() const;
    int getBodyType() const;
    int getBodyID() const;
    bool useMT() const;
    int getMTID() const;

public slots:
    void setDataPort(int port);
    void setDataPortString(const QString& port);
    void clickOk();
    void setConnectionTfb(bool tfb);
    void setConnectionTfbString(const QString& tfb);
    void setControllerIp(const QString& ip);
    void tfbChangeState();
    void setConnectionOsc(bool osc);
    void setConnectionOscString(const QString& osc);
    void setOscAddress(const QString& address);
    void oscChangeState();
    void showBodySelector(bool show);
    void showUseBodyCheckBox(bool show);
    void showMTSelector(bool show);

private:
    void warn(const QString& text, QWidget* focus);
    void fitToContents();
    static QComboBox* createIDComboBox();

    QGroupBox* m_settingsGroup;
    QLabel* m_dataPortLabel;
    QLineEdit* m_dataPortEdit;
    QCheckBox* m_tfbCheckBox;
    QLabel* m_controllerIpLabel;
    QLineEdit* m_controllerIpEdit;
    QCheckBox* m_oscCheckBox;
    QLabel* m_oscAddressLabel;
    QLineEdit* m_oscAddressEdit;
    std::function<bool(const QString&)> m_oscAddressCheck;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
    QCheckBox* m_useBodyCheckBox;
    QGroupBox* m_bodyGroup;
    QRadioButton* m_bodyRadio;
    QRadioButton* m_skyrodRadio;
    QRadioButton* m_meaToolRadio;
    QLabel* m_bodyIDLabel;
    QComboBox* m_bodyIDComboBox;
    QCheckBox* m_useMTCheckBox;
    QGroupBox* m_mtGroup;
    QLabel* m_mtIDLabel;
    QComboBox* m_mtIDComboBox;
};

#endif // HXNVCONNECTIONDIALOG_H
