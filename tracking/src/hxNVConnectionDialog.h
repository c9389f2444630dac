// Connection settings for the tracking server: the UDP data port on which the
// measurement datagrams arrive, and whether tactile feedback goes to the
// finger-tracking controller at which address. The optional body and
// measurement-tool sections choose a reference device; the program keeps them
// hidden.
#ifndef HXNVCONNECTIONDIALOG_H
#define HXNVCONNECTIONDIALOG_H

#include <QDialog>
#include <QString>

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

    hxNVConnectionDialog(QWidget* parent = nullptr, bool showBody = false, bool showMT = false);

    int getDataPort() const;
    QString getDataPortString() const;
    bool getConnectionTfb() const;
    QString getConnectionTfbString() const;
    QString getControllerIpString() const;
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
