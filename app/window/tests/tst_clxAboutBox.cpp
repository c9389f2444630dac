// The About box: its form and texts, the link to the disclosure document and
// what the user is told when that document cannot be opened. The desktop's
// opener is replaced, so no program starts.

#include "clxAboutBox.h"
#include "clxWindow.h"
#include "hxMessageBoxCatcher.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

// The About box with the desktop's opener replaced: it records what it was
// asked to open and answers whether an opener started.
class recordingAboutBox : public clxAboutBox
{
public:
    using clxAboutBox::clxAboutBox;

    QList<QUrl> opened;
    bool openerStarts = true;

protected:
    bool openDocument(const QUrl& url) override
    {
        opened << url;
        return openerStarts;
    }
};

QString disclosurePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/license/VELMAR_OSD.pdf");
}

// The target of the first link in a label's rich text, as the label passes it
// to linkActivated.
QString linkOf(const QLabel* label)
{
    const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    const QRegularExpressionMatch match = href.match(label->text());
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

class tst_clxAboutBox : public QObject
{
    Q_OBJECT

public:
    // The window reads its preferences: from the test's own location only.
    static void initMain() { QStandardPaths::setTestModeEnabled(true); }

private slots:
    void initTestCase();
    void cleanup();

    void formStructure_data();
    void formStructure();
    void texts();
    void disclosureLinkNamesTheProgramsDirectory();
    void openDisclosure_data();
    void openDisclosure();
    void okCloses();
    void windowOpensIt_data();
    void windowOpensIt();

private:
    // Puts a stand-in document where the box looks for it, or removes it.
    void provideDocument(bool present);
};

void tst_clxAboutBox::initTestCase()
{
    // The pictures live in the clx library, registered as the program does.
    Q_INIT_RESOURCE(images);
}

void tst_clxAboutBox::cleanup()
{
    provideDocument(false);
}

void tst_clxAboutBox::provideDocument(bool present)
{
    const QString path = disclosurePath();
    if (present) {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n%%EOF\n");
    } else {
        QFile::remove(path);
        QDir().rmdir(QFileInfo(path).path());
    }
}

void tst_clxAboutBox::formStructure_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");

    QTest::newRow("outer layout") << "verticalLayout_2" << "QVBoxLayout";
    QTest::newRow("top row") << "horizontalLayout" << "QHBoxLayout";
    QTest::newRow("logo") << "label_velmarlogo" << "QLabel";
    QTest::newRow("text column") << "verticalLayout" << "QVBoxLayout";
    QTest::newRow("program label") << "label_chirolux" << "QLabel";
    QTest::newRow("notice label") << "label_copyrights" << "QLabel";
    QTest::newRow("disclosure label") << "label_osd" << "QLabel";
    QTest::newRow("separator") << "line" << "QFrame";
    QTest::newRow("button row") << "horizontalLayout_2" << "QHBoxLayout";
    QTest::newRow("OK button") << "exit_pushButton" << "QPushButton";
}

void tst_clxAboutBox::formStructure()
{
    QFETCH(QString, name);
    QFETCH(QString, className);

    recordingAboutBox box;
    QCOMPARE(box.objectName(), QStringLiteral("clxAboutBox"));
    QObject* child = box.findChild<QObject*>(name);
    QVERIFY2(child, qPrintable(name));
    QCOMPARE(QString::fromLatin1(child->metaObject()->className()), className);
}

void tst_clxAboutBox::texts()
{
    recordingAboutBox box;
    QCOMPARE(box.windowTitle(), QStringLiteral("Info"));
    QCOMPARE(box.size(), QSize(532, 256));

    const auto* program = box.findChild<QLabel*>("label_chirolux");
    QCOMPARE(program->text(), QStringLiteral("Chirolux<br>v1.2.2 <br>2017-01-12"));

    // The maker's web site opens in the browser straight from the label.
    const auto* notice = box.findChild<QLabel*>("label_copyrights");
    QVERIFY(notice->text().contains(QStringLiteral("Velmar")));
    QCOMPARE(notice->text().count(QStringLiteral("<br>")), 2);
    QVERIFY(QUrl(linkOf(notice)).isValid());
    QVERIFY(notice->openExternalLinks());

    // The disclosure link goes through the box, which checks the document.
    const auto* disclosure = box.findChild<QLabel*>("label_osd");
    QVERIFY(disclosure->text().startsWith(QStringLiteral("This product uses third-party <a href=")));
    QVERIFY(disclosure->text().endsWith(QStringLiteral(">Open-Source software</a>.")));
    QVERIFY(!disclosure->openExternalLinks());
    QVERIFY(disclosure->textInteractionFlags().testFlag(Qt::LinksAccessibleByKeyboard));
    QVERIFY(disclosure->textInteractionFlags().testFlag(Qt::LinksAccessibleByMouse));
    QVERIFY(disclosure->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));

    const auto* logo = box.findChild<QLabel*>("label_velmarlogo");
    QVERIFY(logo->text().isEmpty());
    QVERIFY(!logo->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(logo->maximumSize(), QSize(182, 76));

    QCOMPARE(box.findChild<QPushButton*>("exit_pushButton")->text(), QStringLiteral("OK"));
}

void tst_clxAboutBox::disclosureLinkNamesTheProgramsDirectory()
{
    recordingAboutBox box;
    const QString link = linkOf(box.findChild<QLabel*>("label_osd"));
    const QUrl url(link, QUrl::TolerantMode);
    QCOMPARE(url, QUrl::fromLocalFile(disclosurePath()));
    QVERIFY(url.isLocalFile());
    QCOMPARE(url.toLocalFile(), disclosurePath());
}

void tst_clxAboutBox::openDisclosure_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("openerStarts");
    QTest::addColumn<int>("openRequests");
    QTest::addColumn<bool>("warned");

    QTest::newRow("document and opener") << true << true << 1 << false;
    QTest::newRow("no PDF reader") << true << false << 1 << true;
    // The desktop would start an opener that then fails on its own; the
    // box reports the missing document itself.
    QTest::newRow("document missing") << false << true << 0 << true;
}

void tst_clxAboutBox::openDisclosure()
{
    QFETCH(bool, present);
    QFETCH(bool, openerStarts);
    QFETCH(int, openRequests);
    QFETCH(bool, warned);

    provideDocument(present);
    recordingAboutBox box;
    box.openerStarts = openerStarts;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    hxMessageBoxCatcher catcher;
    auto* disclosure = box.findChild<QLabel*>("label_osd");
    emit disclosure->linkActivated(linkOf(disclosure));

    const QUrl expected = QUrl::fromLocalFile(disclosurePath());
    QCOMPARE(box.opened.size(), openRequests);
    if (openRequests > 0)
        QCOMPARE(box.opened.first(), expected);

    QCOMPARE(catcher.count(), warned ? 1 : 0);
    if (warned) {
        QCOMPARE(catcher.last().title, QStringLiteral("Error"));
        QCOMPARE(catcher.last().text, QStringLiteral("Failed to open ") + expected.toString()
                                          + QStringLiteral(" Do you have a PDF reader installed?"));
        QCOMPARE(catcher.last().icon, QMessageBox::Warning);
        QCOMPARE(catcher.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(catcher.last().hasParent);
    }
    QVERIFY(box.isVisible());
}

void tst_clxAboutBox::okCloses()
{
    recordingAboutBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTest::mouseClick(box.findChild<QPushButton*>("exit_pushButton"), Qt::LeftButton);
    QVERIFY(!box.isVisible());
}

void tst_clxAboutBox::windowOpensIt_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("About button") << "aboutButton";
    QTest::newRow("About action") << "aboutAct";
}

void tst_clxAboutBox::windowOpensIt()
{
    QFETCH(QString, control);
    clxWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    clxAboutBox* box = window.findChild<clxAboutBox*>(QStringLiteral("aboutBox"));
    QVERIFY(box);
    QVERIFY(!box->isVisible());

    // The box runs modally: it is seen and closed from inside its own loop.
    bool shownModally = false;
    QTimer::singleShot(0, box, [box, &shownModally] {
        shownModally = box->isVisible() && QApplication::activeModalWidget() == box;
        box->close();
    });
    if (QAction* action = window.findChild<QAction*>(control))
        action->trigger();
    else
        QTest::mouseClick(window.findChild<QPushButton*>(control), Qt::LeftButton);

    QVERIFY(shownModally);
    QVERIFY(!box->isVisible());
}

QTEST_MAIN(tst_clxAboutBox)
#include "tst_clxAboutBox.moc"
