/*
 * Builds a modal dialog that gathers the settings for a Norva connection: a data port, tactile
 * feedback with a controller IP, an OSC stream with a host:port, and optional body and
 * measurement-tool selectors. Getters and setters read and write the widgets directly, and no copy
 * of the values is kept; the boolean options also have "true"/"false" string forms. The OK button
 * runs clickOk, which checks the fields in order and accepts only when all of them pass. Each
 * change to which groups are shown ends in fitToContents, which keeps the window fixed at its
 * contents' size.
 */
#include "hxNVConnectionDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Top of the 16-bit port range, used by both the validator and clickOk.
constexpr int maxDataPort = 65535;
// Number of IDs offered by each ID combo box, listed as 1 to 20.
constexpr int idEntryCount = 20;

// Whether `text` reads as a decimal integer of any size, as opposed to text
// that reads as no number at all.
bool isDecimalInteger(const QString& text)
{
    // Optional surrounding spaces and one optional sign around at least one digit: " +70000 "
    // matches, while "12a" and "" do not.
    static const QRegularExpression integer(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    return integer.match(text).hasMatch();
}

QSpacerItem* createSelectorSpacer()
{
    // Stretches horizontally to push the ID label and combo box to the right of their row;
    // ownership passes to the layout it is added to.
    return new QSpacerItem(31, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

} // namespace

hxNVConnectionDialog::hxNVConnectionDialog(QWidget* parent, bool showBody, bool showMT)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setWindowTitle(tr("Norva connection"));
    setModal(true);
    auto* mainLayout = new QVBoxLayout(this);

    m_settingsGroup = new QGroupBox(tr("Norva settings"), this);
    m_dataPortLabel = new QLabel(tr("Data port :"), m_settingsGroup);
    m_dataPortEdit = new QLineEdit(QStringLiteral("5000"), m_settingsGroup);
    // Digits only: no sign, no group separators, whatever the user's locale.
    auto* portValidator = new QIntValidator(0, maxDataPort, m_dataPortEdit);
    QLocale digitsOnly = QLocale::c();
    digitsOnly.setNumberOptions(QLocale::RejectGroupSeparator);
    portValidator->setLocale(digitsOnly);
    m_dataPortEdit->setValidator(portValidator);
    m_tfbCheckBox = new QCheckBox(tr("Tactile feedback"), m_settingsGroup);
    m_controllerIpLabel = new QLabel(tr("Controller ip :"), m_settingsGroup);
    m_controllerIpEdit = new QLineEdit(QString::fromLatin1(defaultControllerIp), m_settingsGroup);
    // The controller and OSC fields start disabled to match their unchecked boxes; tfbChangeState
    // and oscChangeState keep them in step afterwards.
    m_controllerIpEdit->setEnabled(false);
    m_oscCheckBox = new QCheckBox(tr("OSC stream"), m_settingsGroup);
    m_oscAddressLabel = new QLabel(tr("OSC host:port :"), m_settingsGroup);
    m_oscAddressEdit = new QLineEdit(QString::fromLatin1(defaultOscAddress), m_settingsGroup);
    m_oscAddressEdit->setEnabled(false);
    auto* settingsLayout = new QGridLayout(m_settingsGroup);
    settingsLayout->addWidget(m_dataPortLabel, 0, 0);
    settingsLayout->addWidget(m_dataPortEdit, 0, 1, 1, 3);
    settingsLayout->addWidget(m_tfbCheckBox, 1, 0);
    settingsLayout->addWidget(m_controllerIpLabel, 1, 2);
    settingsLayout->addWidget(m_controllerIpEdit, 1, 3);
    settingsLayout->addWidget(m_oscCheckBox, 2, 0);
    settingsLayout->addWidget(m_oscAddressLabel, 2, 2);
    settingsLayout->addWidget(m_oscAddressEdit, 2, 3);
    mainLayout->addWidget(m_settingsGroup);

    m_okButton = new QPushButton(tr("OK"), this);
    m_cancelButton = new QPushButton(tr("Cancel"), this);

    m_bodyGroup = new QGroupBox(tr("Body settings"), this);
    m_useBodyCheckBox = new QCheckBox(tr("Use reference body"), m_bodyGroup);
    m_bodyRadio = new QRadioButton(tr("6D body"), m_bodyGroup);
    // The dialog starts with the 6D body chosen; the three radio buttons share a parent, so
    // checking one unchecks the others.
    m_bodyRadio->setChecked(true);
    m_skyrodRadio = new QRadioButton(tr("Skyrod"), m_bodyGroup);
    m_meaToolRadio = new QRadioButton(tr("Measurement tool"), m_bodyGroup);
    m_bodyIDLabel = new QLabel(tr("Body ID :"), m_bodyGroup);
    m_bodyIDComboBox = createIDComboBox();
    auto* bodyLayout = new QGridLayout(m_bodyGroup);
    bodyLayout->addWidget(m_useBodyCheckBox, 0, 0, 1, 4);
    bodyLayout->addWidget(m_bodyRadio, 1, 0);
    bodyLayout->addWidget(m_skyrodRadio, 2, 0);
    bodyLayout->addWidget(m_meaToolRadio, 3, 0);
    bodyLayout->addItem(createSelectorSpacer(), 2, 1);
    bodyLayout->addWidget(m_bodyIDLabel, 2, 3);
    bodyLayout->addWidget(m_bodyIDComboBox, 2, 4);
    m_bodyGroup->setVisible(showBody);
    mainLayout->addWidget(m_bodyGroup);

    m_mtGroup = new QGroupBox(tr("Measurement tool settings"), this);
    m_useMTCheckBox = new QCheckBox(tr("Use measurement tool"), m_mtGroup);
    // The measurement tool is in use by default; the reference body is not.
    m_useMTCheckBox->setChecked(true);
    m_mtIDLabel = new QLabel(tr("Measurement tool ID :"), m_mtGroup);
    m_mtIDComboBox = createIDComboBox();
    auto* mtLayout = new QHBoxLayout(m_mtGroup);
    mtLayout->addWidget(m_useMTCheckBox);
    mtLayout->addItem(createSelectorSpacer());
    mtLayout->addWidget(m_mtIDLabel);
    mtLayout->addWidget(m_mtIDComboBox);
    m_mtGroup->setVisible(showMT);
    mainLayout->addWidget(m_mtGroup);

    auto* buttonLayout = new QHBoxLayout;
    buttonLayout->setSpacing(6);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->addWidget(m_okButton);
    buttonLayout->addWidget(m_cancelButton);
    mainLayout->addLayout(buttonLayout);

    connect(m_okButton, &QPushButton::clicked, this, &hxNVConnectionDialog::clickOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &hxNVConnectionDialog::reject);
    // The boxes are wired through clicked, which only user clicks send, so the setters below call
    // the state slots themselves.
    connect(m_tfbCheckBox, &QCheckBox::clicked, this, &hxNVConnectionDialog::tfbChangeState);
    connect(m_oscCheckBox, &QCheckBox::clicked, this, &hxNVConnectionDialog::oscChangeState);

    // Sizes the window after the groups' visibility has been set from showBody and showMT.
    fitToContents();
}

QComboBox* hxNVConnectionDialog::createIDComboBox()
{
    // Created without a parent; the group's layout reparents it when the combo box is added.
    auto* comboBox = new QComboBox;
    for (int id = 1; id <= idEntryCount; ++id)
        comboBox->addItem(tr("%1").arg(id));
    return comboBox;
}

int hxNVConnectionDialog::getDataPort() const
{
    // Text that is not a number, or is too large for an int, reads as 0.
    return m_dataPortEdit->text().toInt(nullptr, 10);
}

QString hxNVConnectionDialog::getDataPortString() const
{
    return m_dataPortEdit->text();
}

bool hxNVConnectionDialog::getConnectionTfb() const
{
    return m_tfbCheckBox->isChecked();
}

QString hxNVConnectionDialog::getConnectionTfbString() const
{
    return getConnectionTfb() ? QStringLiteral("true") : QStringLiteral("false");
}

QString hxNVConnectionDialog::getControllerIpString() const
{
    return m_controllerIpEdit->text();
}

bool hxNVConnectionDialog::getConnectionOsc() const
{
    return m_oscCheckBox->isChecked();
}

QString hxNVConnectionDialog::getConnectionOscString() const
{
    return getConnectionOsc() ? QStringLiteral("true") : QStringLiteral("false");
}

QString hxNVConnectionDialog::getOscAddressString() const
{
    return m_oscAddressEdit->text();
}

void hxNVConnectionDialog::setOscAddressCheck(const std::function<bool(const QString&)>& check)
{
    // An empty function turns the OSC format check off in clickOk.
    m_oscAddressCheck = check;
}

bool hxNVConnectionDialog::useBody() const
{
    return m_useBodyCheckBox->isChecked();
}

int hxNVConnectionDialog::getBodyType() const
{
    // The radios map to 0, 1 and 2; 4 comes back only when none of them is checked.
    if (m_bodyRadio->isChecked())
        return 0;
    if (m_skyrodRadio->isChecked())
        return 1;
    if (m_meaToolRadio->isChecked())
        return 2;
    return 4;
}

int hxNVConnectionDialog::getBodyID() const
{
    // Zero-based: the entry labelled "1" gives 0, and "20" gives 19.
    return m_bodyIDComboBox->currentIndex();
}

bool hxNVConnectionDialog::useMT() const
{
    return m_useMTCheckBox->isChecked();
}

int hxNVConnectionDialog::getMTID() const
{
    // Same zero-based index as getBodyID.
    return m_mtIDComboBox->currentIndex();
}

void hxNVConnectionDialog::setDataPort(int port)
{
    // No range check here; clickOk judges the port when OK is pressed.
    m_dataPortEdit->setText(QString::number(port));
}

void hxNVConnectionDialog::setDataPortString(const QString& port)
{
    m_dataPortEdit->setText(port);
}

void hxNVConnectionDialog::clickOk()
{
    const QString port = m_dataPortEdit->text();
    // The checks run in a fixed order (port, controller IP, OSC address) and stop at the first
    // failure, leaving the dialog open with focus on that field.
    if (port.isEmpty()) {
        warn(tr("Please set the port\n"), m_dataPortEdit);
        return;
    }
    // The field lets a number above the port range stand while it is typed,
    // and the library takes a 16-bit port: refuse it here rather than let it
    // wrap to another port. A number too large for an int reads as 0 as well,
    // so the range is judged on the text. Text that reads as no number
    // (possible only from the preferences) goes on as port 0, where the
    // system picks the port.
    bool fitsInt = false;
    const int value = port.toInt(&fitsInt, 10);
    // Traces: "70000" fits an int but is over the range; "99999999999" fails fitsInt; "-1" is
    // below 0; all three warn. "abc" fails the pattern and goes on.
    if (isDecimalInteger(port) && (!fitsInt || value < 0 || value > maxDataPort)) {
        warn(tr("Please set a port between 0 and %1\n").arg(maxDataPort), m_dataPortEdit);
        return;
    }
    // The controller IP is checked only when tactile feedback is on.
    if (getConnectionTfb() && m_controllerIpEdit->text().isEmpty()) {
        warn(tr("Please set the ip of the controller\n"), m_controllerIpEdit);
        return;
    }
    const QString osc = m_oscAddressEdit->text();
    // The host:port check is optional: with none set, any non-empty text passes.
    if (getConnectionOsc() && (osc.isEmpty() || (m_oscAddressCheck && !m_oscAddressCheck(osc)))) {
        warn(tr("Please set the OSC stream's destination as host:port\n"), m_oscAddressEdit);
        return;
    }
    accept();
}

void hxNVConnectionDialog::setConnectionTfb(bool tfb)
{
    m_tfbCheckBox->setChecked(tfb);
    // setChecked sends no clicked signal, so the field's enabled state is updated here.
    tfbChangeState();
}

void hxNVConnectionDialog::setConnectionTfbString(const QString& tfb)
{
    // Only the exact text "true" checks the box; "True", empty or any other text unchecks it.
    setConnectionTfb(tfb == QLatin1String("true"));
}

void hxNVConnectionDialog::setControllerIp(const QString& ip)
{
    m_controllerIpEdit->setText(ip);
}

void hxNVConnectionDialog::tfbChangeState()
{
    m_controllerIpEdit->setEnabled(m_tfbCheckBox->isChecked());
}

void hxNVConnectionDialog::setConnectionOsc(bool osc)
{
    m_oscCheckBox->setChecked(osc);
    oscChangeState();
}

void hxNVConnectionDialog::setConnectionOscString(const QString& osc)
{
    setConnectionOsc(osc == QLatin1String("true"));
}

void hxNVConnectionDialog::setOscAddress(const QString& address)
{
    m_oscAddressEdit->setText(address);
}

void hxNVConnectionDialog::oscChangeState()
{
    m_oscAddressEdit->setEnabled(m_oscCheckBox->isChecked());
}

void hxNVConnectionDialog::showBodySelector(bool show)
{
    m_bodyGroup->setVisible(show);
    fitToContents();
}

void hxNVConnectionDialog::showUseBodyCheckBox(bool show)
{
    m_useBodyCheckBox->setVisible(show);
    // Before the dialog is first shown, the group does not pass the change on.
    m_bodyGroup->updateGeometry();
    fitToContents();
}

void hxNVConnectionDialog::showMTSelector(bool show)
{
    m_mtGroup->setVisible(show);
    fitToContents();
}

void hxNVConnectionDialog::warn(const QString& text, QWidget* focus)
{
    QMessageBox::warning(this, tr("Online setting"), text, QMessageBox::Ok);
    // QMessageBox::warning blocks until the user closes it, so the focus moves only afterwards.
    focus->setFocus();
}

void hxNVConnectionDialog::fitToContents()
{
    // Clearing the old bounds first lets adjustSize grow or shrink past the previous fixed size;
    // the final setFixedSize stops the user from resizing the window.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    adjustSize();
    setFixedSize(size());
}
