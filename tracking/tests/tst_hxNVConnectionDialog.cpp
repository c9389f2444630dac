// The connection dialog's widgets, input rules, accessors and OK validation,
// and the progress dialog shown while going online.
#include "hxMessageBoxCatcher.h"
#include "hxNVConnectionDialog.h"
#include "hxNVMessageDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Searches every descendant of parent that has the type Widget, because findChildren is recursive,
// and returns the first one whose text() matches exactly. The strings used below must therefore
// match the widget text character for character, including any trailing " :". Returns nullptr when
// nothing matches, and the QVERIFY checks that use it turn that into a test failure.
template <typename Widget>
Widget* childWithText(QWidget* parent, const QString& text)
{
    const QList<Widget*> children = parent->findChildren<Widget*>();
    for (Widget* child : children) {
        if (child->text() == text)
            return child;
    }
    return nullptr;
}

// Works like childWithText, keyed by QGroupBox::title instead of text().
QGroupBox* groupWithTitle(QWidget* parent, const QString& title)
{
    const QList<QGroupBox*> groups = parent->findChildren<QGroupBox*>();
    for (QGroupBox* group : groups) {
        if (group->title() == title)
            return group;
    }
    return nullptr;
}

// The settings group's two line edits, in layout order: data port, controller address.
QLineEdit* dataPortEdit(hxNVConnectionDialog& dialog)
{
    // Indices 0 and 1 follow the order findChildren gives the dialog's line edits. Any line edit
    // created ahead of these two shifts both helpers. okValidatesInput also uses the same indices
    // for the edit that should have focus.
    return dialog.findChildren<QLineEdit*>().at(0);
}

QLineEdit* controllerIpEdit(hxNVConnectionDialog& dialog)
{
    return dialog.findChildren<QLineEdit*>().at(1);
}

// Found by its label text; this is the box whose state enables or disables the controller address
// edit.
QCheckBox* tfbCheckBox(hxNVConnectionDialog& dialog)
{
    return childWithText<QCheckBox>(&dialog, QStringLiteral("Tactile feedback"));
}

} // namespace

// Each private slot is one test. A slot ending in _data fills the rows that QFETCH reads in the
// slot of the same name, which then runs once per row.
class tst_hxNVConnectionDialog : public QObject
{
    Q_OBJECT

private slots:
    void showsSettingsWithFactoryValues();
    void portFieldTakesDigitsOnly_data();
    void portFieldTakesDigitsOnly();
    void okValidatesInput_data();
    void okValidatesInput();
    void tactileFeedbackEnablesControllerAddress();
    void stringAccessorsFollowPreferencesFormat_data();
    void stringAccessorsFollowPreferencesFormat();
    void dataPortAccessors();
    void bodyAndToolSectionsGrowTheDialog_data();
    void bodyAndToolSectionsGrowTheDialog();
    void progressDialogCancelRejects();
};

// Builds the dialog without showing it and checks the state it starts in. That state covers the
// title, modality and labels, the port "5000", and tactile feedback off. The controller address
// holds defaultControllerIp but is disabled, because feedback is off.
void tst_hxNVConnectionDialog::showsSettingsWithFactoryValues()
{
    hxNVConnectionDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Norva connection"));
    QVERIFY(dialog.isModal());
    QVERIFY(groupWithTitle(&dialog, QStringLiteral("Norva settings")));
    QVERIFY(childWithText<QLabel>(&dialog, QStringLiteral("Data port :")));
    QVERIFY(childWithText<QLabel>(&dialog, QStringLiteral("Controller ip :")));
    QVERIFY(childWithText<QPushButton>(&dialog, QStringLiteral("OK")));
    QVERIFY(childWithText<QPushButton>(&dialog, QStringLiteral("Cancel")));
    QCOMPARE(dataPortEdit(dialog)->text(), QStringLiteral("5000"));
    QVERIFY(!tfbCheckBox(dialog)->isChecked());
    QCOMPARE(controllerIpEdit(dialog)->text(), QString::fromLatin1(hxNVConnectionDialog::defaultControllerIp));
    QVERIFY(!controllerIpEdit(dialog)->isEnabled());
    // The factory default is compared as text only; nothing here sends to it.
    QVERIFY(QHostAddress(dialog.getControllerIpString()).isInSubnet(QHostAddress::parseSubnet("192.168.0.0/16")));

    // The reference-device sections are hidden unless asked for.
    QVERIFY(groupWithTitle(&dialog, QStringLiteral("Body settings"))->isHidden());
    QVERIFY(groupWithTitle(&dialog, QStringLiteral("Measurement tool settings"))->isHidden());
    // With the body section hidden the getters still answer: no body, body type and both IDs 0,
    // and measurement tool use on.
    QVERIFY(!dialog.useBody());
    QCOMPARE(dialog.getBodyType(), 0);
    QCOMPARE(dialog.getBodyID(), 0);
    QVERIFY(dialog.useMT());
    QCOMPARE(dialog.getMTID(), 0);
    // Exactly two combo boxes exist, each with 20 items from "1" to "20". Both ID getters read 0
    // while the first item is current.
    const QList<QComboBox*> selectors = dialog.findChildren<QComboBox*>();
    QCOMPARE(selectors.size(), 2);
    for (QComboBox* selector : selectors) {
        QCOMPARE(selector->count(), 20);
        QCOMPARE(selector->itemText(0), QStringLiteral("1"));
        QCOMPARE(selector->itemText(19), QStringLiteral("20"));
    }
}

// Each row types a string key by key into the emptied port field, and gives the text the field
// then shows.
void tst_hxNVConnectionDialog::portFieldTakesDigitsOnly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("digits") << QStringLiteral("6001") << QStringLiteral("6001");
    // The minus sign, letters, comma and dot are each refused as they are typed, leaving the
    // digits 6, 0, 0, 1 in order.
    QTest::newRow("letters and signs dropped") << QStringLiteral("-6a0,0.1") << QStringLiteral("6001");
    // The field's input rule filters characters only. 70000 stays in the field and is refused
    // later, when OK is pressed.
    QTest::newRow("number above the range stands while typed") << QStringLiteral("70000") << QStringLiteral("70000");
}

// Clearing first matters: keyClicks types at the cursor, which sits at the end of the factory
// "5000", so the typed digits would otherwise be appended to it.
void tst_hxNVConnectionDialog::portFieldTakesDigitsOnly()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    hxNVConnectionDialog dialog;
    QLineEdit* edit = dataPortEdit(dialog);
    edit->clear();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), shown);
}

// Rows set the fields through the setters, like text from the preferences, so text the input rule
// would refuse can still reach the OK check. warning is the expected message box text, empty when
// OK accepts. focusedEdit indexes the dialog's line edits (0 port, 1 controller address) and is -1
// when unused.
void tst_hxNVConnectionDialog::okValidatesInput_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("tfb");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<int>("focusedEdit");

    QTest::newRow("port set, no tactile feedback, empty address")
        << QStringLiteral("6001") << false << QString() << QString() << -1;
    // Both ends of 0..65535 are accepted: 0 in this row and 65535 in the next.
    QTest::newRow("port 0") << QStringLiteral("0") << false << QString() << QString() << -1;
    QTest::newRow("port and address set") << QStringLiteral("65535") << true << QStringLiteral("127.0.0.1")
                                          << QString() << -1;
    QTest::newRow("empty port") << QString() << false << QString() << QStringLiteral("Please set the port\n") << 0;
    // With port and address both empty, only the port warning is shown and the port edit gets
    // focus, because the port is checked first.
    QTest::newRow("empty port before empty address")
        << QString() << true << QString() << QStringLiteral("Please set the port\n") << 0;
    // 65536, one past the top of the range, is the smallest value refused.
    QTest::newRow("port above the range") << QStringLiteral("65536") << false << QString()
                                          << QStringLiteral("Please set a port between 0 and 65535\n") << 0;
    QTest::newRow("negative port from the preferences")
        << QStringLiteral("-5") << false << QString() << QStringLiteral("Please set a port between 0 and 65535\n") << 0;
    // Numbers beyond an int read as 0 when converted; they are refused all the same.
    QTest::newRow("port of 2^32 from the preferences") << QStringLiteral("4294967296") << false << QString()
                                                       << QStringLiteral("Please set a port between 0 and 65535\n") << 0;
    // Too long for any integer type, yet still refused as out of range, not passed like text that
    // is no number.
    QTest::newRow("port beyond every integer type")
        << QStringLiteral("123456789012345678901234567890") << false << QString()
        << QStringLiteral("Please set a port between 0 and 65535\n") << 0;
    // One below the smallest int is refused like the negative port above.
    QTest::newRow("port below the smallest int") << QStringLiteral("-2147483649") << false << QString()
                                                 << QStringLiteral("Please set a port between 0 and 65535\n") << 0;
    // Surrounding blanks and a leading plus sign are accepted, giving the port 6001.
    QTest::newRow("port with a sign and blanks") << QStringLiteral(" +6001 ") << false << QString() << QString() << -1;
    // Reads as port 0: the library binds a port of the system's choosing.
    QTest::newRow("port text that is no number") << QStringLiteral("port") << false << QString() << QString() << -1;
    // Accepted, unlike "70000" on its own: only text that reads as a whole number gets the range
    // check, as with "port" above.
    QTest::newRow("digits followed by text") << QStringLiteral("70000x") << false << QString() << QString() << -1;
    // The empty address is refused only here, with tactile feedback on. The first row also has it
    // empty, with feedback off, and is accepted.
    QTest::newRow("empty address with tactile feedback")
        << QStringLiteral("6001") << true << QString() << QStringLiteral("Please set the ip of the controller\n") << 1;
}

// The dialog is shown and exposed first, so it can take focus and act as the message box parent.
// The spy and catcher are created before the click, so they see everything the click causes.
void tst_hxNVConnectionDialog::okValidatesInput()
{
    QFETCH(QString, port);
    QFETCH(bool, tfb);
    QFETCH(QString, ip);
    QFETCH(QString, warning);
    QFETCH(int, focusedEdit);
    hxNVConnectionDialog dialog;
    dialog.setDataPortString(port);
    dialog.setConnectionTfb(tfb);
    dialog.setControllerIp(ip);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy acceptedSpy(&dialog, &QDialog::accepted);
    hxMessageBoxCatcher catcher;

    QTest::mouseClick(childWithText<QPushButton>(&dialog, QStringLiteral("OK")), Qt::LeftButton);

    // Accepted case: exactly one accepted() signal and no message box.
    if (warning.isEmpty()) {
        QCOMPARE(acceptedSpy.count(), 1);
        QCOMPARE(catcher.count(), 0);
        return;
    }
    // Refused case: the dialog stays open and shows one warning box. The box has the title "Online
    // setting", the expected text and only an OK button, and it is parented to the dialog. Focus
    // ends on the edit that needs changing.
    QCOMPARE(acceptedSpy.count(), 0);
    QVERIFY(dialog.isVisible());
    QCOMPARE(catcher.count(), 1);
    QCOMPARE(catcher.last().title, QStringLiteral("Online setting"));
    QCOMPARE(catcher.last().text, warning);
    QCOMPARE(catcher.last().icon, QMessageBox::Warning);
    QCOMPARE(catcher.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(catcher.last().hasParent);
    QCOMPARE(dialog.focusWidget(), dialog.findChildren<QLineEdit*>().at(focusedEdit));
}

// Toggles tactile feedback twice with real mouse clicks and follows the controller address edit
// through both changes.
void tst_hxNVConnectionDialog::tactileFeedbackEnablesControllerAddress()
{
    hxNVConnectionDialog dialog;
    dialog.show();
    QCheckBox* box = tfbCheckBox(dialog);
    QLineEdit* ip = controllerIpEdit(dialog);

    // Clicked 5 pixels from the left edge, on the indicator, instead of at the default centre. In
    // a wide check box the centre can fall outside the area that toggles it.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QVERIFY(dialog.getConnectionTfb());
    QVERIFY(ip->isEnabled());
    ip->setText(QStringLiteral("127.0.0.1"));

    // The second click unchecks the box. The edit is disabled again but keeps the text entered
    // while it was enabled.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QVERIFY(!dialog.getConnectionTfb());
    QVERIFY(!ip->isEnabled());
    QCOMPARE(ip->text(), QStringLiteral("127.0.0.1"));

    // Setting the address does not touch the enabling.
    dialog.setControllerIp(QStringLiteral("127.0.0.2"));
    QCOMPARE(dialog.getControllerIpString(), QStringLiteral("127.0.0.2"));
    QVERIFY(!ip->isEnabled());
}

// Rows give the preferences text and whether the box should then be checked. Only the exact
// lowercase "true" checks it; every other text, the empty one included, unchecks it.
void tst_hxNVConnectionDialog::stringAccessorsFollowPreferencesFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("checked");

    QTest::newRow("true") << QStringLiteral("true") << true;
    QTest::newRow("false") << QStringLiteral("false") << false;
    QTest::newRow("capitalised") << QStringLiteral("True") << false;
    QTest::newRow("upper case") << QStringLiteral("TRUE") << false;
    QTest::newRow("empty") << QString() << false;
}

// Each row runs from both prior states, so a text that unchecks must clear a checked box rather
// than just leave it as it was. The string getter always answers "true" or "false", and the
// address edit's enabling follows the box.
void tst_hxNVConnectionDialog::stringAccessorsFollowPreferencesFormat()
{
    QFETCH(QString, text);
    QFETCH(bool, checked);
    for (bool before : {false, true}) {
        hxNVConnectionDialog dialog;
        dialog.setConnectionTfb(before);
        dialog.setConnectionTfbString(text);
        QCOMPARE(dialog.getConnectionTfb(), checked);
        QCOMPARE(controllerIpEdit(dialog)->isEnabled(), checked);
        QCOMPARE(dialog.getConnectionTfbString(), checked ? QStringLiteral("true") : QStringLiteral("false"));
    }
}

// setDataPort writes the number into the field as text. The string getter returns that field text,
// and the int getter returns its numeric reading.
void tst_hxNVConnectionDialog::dataPortAccessors()
{
    hxNVConnectionDialog dialog;
    dialog.setDataPort(9000);
    QCOMPARE(dataPortEdit(dialog)->text(), QStringLiteral("9000"));
    QCOMPARE(dialog.getDataPortString(), QStringLiteral("9000"));
    QCOMPARE(dialog.getDataPort(), 9000);

    // Text from elsewhere (the preferences file) is kept as it is.
    dialog.setDataPortString(QStringLiteral("port"));
    QCOMPARE(dialog.getDataPortString(), QStringLiteral("port"));
    // "port" is kept verbatim, while getDataPort reads it as 0.
    QCOMPARE(dialog.getDataPort(), 0);
}

// The same checks run on a dialog that was never shown and on one exposed on screen.
void tst_hxNVConnectionDialog::bodyAndToolSectionsGrowTheDialog_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("before the first showing") << false;
    QTest::newRow("on screen") << true;
}

// The dialog starts fixed at its compact size, with minimum and maximum both equal to it. Showing
// a section makes it taller and raises the maximum to the new size, and hiding the use-body check
// box makes it shorter again. Hiding both sections returns it exactly to the compact size.
void tst_hxNVConnectionDialog::bodyAndToolSectionsGrowTheDialog()
{
    QFETCH(bool, shown);
    hxNVConnectionDialog dialog;
    if (shown) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }
    const QSize compact = dialog.size();
    QCOMPARE(dialog.minimumSize(), compact);
    QCOMPARE(dialog.maximumSize(), compact);

    dialog.showBodySelector(true);
    const QSize withBody = dialog.size();
    QVERIFY(withBody.height() > compact.height());
    QCOMPARE(dialog.maximumSize(), withBody);
    QVERIFY(!groupWithTitle(&dialog, QStringLiteral("Body settings"))->isHidden());

    dialog.showUseBodyCheckBox(false);
    QVERIFY(dialog.size().height() < withBody.height());
    dialog.showUseBodyCheckBox(true);
    dialog.showMTSelector(true);
    QVERIFY(dialog.size().height() > withBody.height());

    dialog.showBodySelector(false);
    dialog.showMTSelector(false);
    QCOMPARE(dialog.size(), compact);

    // The radio buttons give the body type.
    childWithText<QRadioButton>(&dialog, QStringLiteral("Skyrod"))->setChecked(true);
    // The body type reads 1 with the Skyrod radio button checked and 2 with the measurement tool
    // button checked, even while the body section is hidden.
    QCOMPARE(dialog.getBodyType(), 1);
    childWithText<QRadioButton>(&dialog, QStringLiteral("Measurement tool"))->setChecked(true);
    QCOMPARE(dialog.getBodyType(), 2);
}

// Checks the progress dialog's title, modality and label, and its Cancel button with a fixed
// horizontal size policy. Its size is fixed, with minimum equal to maximum. The spy is created
// after show(), and the click must emit rejected() exactly once and hide the dialog.
void tst_hxNVConnectionDialog::progressDialogCancelRejects()
{
    hxNVMessageDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Connecting to Norva..."));
    QVERIFY(dialog.isModal());
    QVERIFY(childWithText<QLabel>(&dialog, QStringLiteral("Connecting to Norva server...")));
    QPushButton* cancel = childWithText<QPushButton>(&dialog, QStringLiteral("Cancel"));
    QVERIFY(cancel);
    QCOMPARE(cancel->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());

    dialog.show();
    QSignalSpy rejectedSpy(&dialog, &QDialog::rejected);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QCOMPARE(rejectedSpy.count(), 1);
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(tst_hxNVConnectionDialog)
#include "tst_hxNVConnectionDialog.moc"
