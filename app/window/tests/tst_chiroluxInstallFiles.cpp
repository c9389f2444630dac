// The files that the build puts next to the program and installs with it: the
// open-source disclosure document and the default preferences, which must
// seed a first start with the program's own built-in values (an attribute
// left out would take the file format's default, which often differs).

#include "clxGLCanvas.h"
#include "hxCoordinateSystem.h"
#include "hxNVConnectionDialog.h"

#include <QDomDocument>
#include <QFile>
#include <QTest>

namespace {

const QString binDir = QStringLiteral(CHIROLUX_BIN_DIR);

QString yesNo(bool flag)
{
    return flag ? QStringLiteral("yes") : QStringLiteral("no");
}

QDomDocument defaultPreferences()
{
    QDomDocument document;
    QFile file(binDir + QStringLiteral("/config/default-preferences.xml"));
    if (!document.setContent(&file, false))
        return QDomDocument();
    return document;
}

} // namespace

class tst_chiroluxInstallFiles : public QObject
{
    Q_OBJECT

private slots:
    void disclosureDocumentIsPdf();
    void defaultPreferencesStructure();
    void defaultPreferencesValues_data();
    void defaultPreferencesValues();
};

void tst_chiroluxInstallFiles::disclosureDocumentIsPdf()
{
    QFile file(binDir + QStringLiteral("/license/VELMAR_OSD.pdf"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray content = file.readAll();
    QVERIFY(content.startsWith("%PDF-"));
    // A writer that stopped half-way leaves no end-of-file marker.
    QVERIFY(content.trimmed().endsWith("%%EOF"));
}

void tst_chiroluxInstallFiles::defaultPreferencesStructure()
{
    const QDomDocument document = defaultPreferences();
    const QDomElement root = document.documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("CHIROLUX"));

    // The order in which the program itself writes the file.
    const QStringList expected = {"SERVER", "COG_MARKERS", "ORIGIN", "WINDOW", "SHOW_CS",
                                  "GLOVE", "DEMO1", "DEMO2", "DEMO3"};
    QStringList tags;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        tags << e.tagName();
        QVERIFY2(!e.hasChildNodes(), qPrintable(e.tagName()));
    }
    QCOMPARE(tags, expected);
}

void tst_chiroluxInstallFiles::defaultPreferencesValues_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("value");

    // Taken from the components where they expose their initial state.
    const hxNVConnectionDialog dialog;
    clxGLCanvas canvas(nullptr);
    const hxCoordinateSystem& origin = canvas.getOriginCS();

    const QList<QStringList> rows = {
        // A first start meets the simulator's default port without typing,
        // and sends nothing to the controller until asked to.
        {"SERVER", "DATAPORT", "5000"},
        {"SERVER", "TACTILE", "false"},
        {"SERVER", "TACTILE", dialog.getConnectionTfbString()},
        {"SERVER", "CONTROLLERIP", dialog.getControllerIpString()},
        {"SERVER", "CONTROLLERIP", QString::fromLatin1(hxNVConnectionDialog::defaultControllerIp)},
        {"COG_MARKERS", "SHOW", yesNo(canvas.getShowCOGFlag())},
        {"ORIGIN", "SHOW", yesNo(canvas.getShowOriginCSFlag())},
        {"ORIGIN", "DOTTED", yesNo(origin.getShowDottedLinesFlag())},
        {"ORIGIN", "DOTTED_FACTOR", QString::number(origin.getDottedLinesFactor())},
        {"WINDOW", "WIDTH", "1024"},
        {"WINDOW", "HEIGHT", "600"},
        {"SHOW_CS", "DEMO", "no"},
        {"SHOW_CS", "HAND", "no"},
        {"SHOW_CS", "FINGERS", "no"},
        {"GLOVE", "ID", "1"},
        {"GLOVE", "SETVIEW_DELAY", "2"},
        {"DEMO1", "MIRROR_ORIENTATION", "0 0 0 1"},
        {"DEMO1", "MIRROR_POSITION", "0 0 0"},
        {"DEMO2", "TOLERANCE", "0"},
        {"DEMO2", "GRAB_DELAY", "0"},
        {"DEMO2", "SHAPE", "Box"},
        {"DEMO2", "BOX_SIZE", "50 50 50"},
        {"DEMO2", "SPHERE_RADIUS", "25"},
        {"DEMO3", "TOLERANCE", "0"},
        {"DEMO3", "SHAPE", "Box"},
        {"DEMO3", "BOX_SIZE", "50 50 50"},
        {"DEMO3", "BOX_BODY_ID", "1"},
        {"DEMO3", "SPHERE_RADIUS", "25"},
        {"DEMO3", "SPHERE_BODY_ID", "1"},
    };
    for (const QStringList& row : rows)
        QTest::addRow("%s %s = %s", qPrintable(row[0]), qPrintable(row[1]), qPrintable(row[2]))
            << row[0] << row[1] << row[2];

    // The mirror starts as the identity: no turn, no offset.
    QCOMPARE(canvas.getMirrorMatrix(), hxMatrix::getIdentityMatrix());
}

void tst_chiroluxInstallFiles::defaultPreferencesValues()
{
    QFETCH(QString, element);
    QFETCH(QString, attribute);
    QFETCH(QString, value);

    const QDomElement e = defaultPreferences().documentElement().firstChildElement(element);
    QVERIFY2(!e.isNull(), qPrintable(element));
    QVERIFY2(e.hasAttribute(attribute), qPrintable(attribute));
    QCOMPARE(e.attribute(attribute), value);
}

QTEST_MAIN(tst_chiroluxInstallFiles)
#include "tst_chiroluxInstallFiles.moc"
