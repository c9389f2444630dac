// File > Export recording as CSV in the main window: the two file dialogs
// lead to the table and the status bar names it; a long export shows its
// progress while the window stays live, and a Cancel leaves no file; a file
// that is no recording is named in a warning.

#include "clxWindow.h"
#include "hxGLCanvas.h"
#include "hxMessageBoxCatcher.h"
#include "hxRecording.h"
#include "testWindow.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

class clxExportRecordingTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { hxGLCanvas::setDefaultFormat(); }

private slots:
    void init();
    void cleanup();

    void fileMenuExportsTheChosenRecording();
    void longExportShowsProgressAndCancelLeavesNoFile();
    void fileThatIsNoRecordingIsNamed();

private:
    QString writeRecording(const QString& name, const QByteArray& content);
    // Triggers the File menu's export, answering the file dialogs with the
    // two files; `whileOpen` runs every 10 ms until the export has ended.
    void exportFromMenu(const QString& recording, const QString& table,
                        const std::function<void()>& whileOpen = std::function<void()>());

    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<clxWindow> window;
    QString offeredTable;
};

void clxExportRecordingTest::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    QVERIFY(useFreshTestSettings());
    window = std::make_unique<clxWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    offeredTable.clear();
}

void clxExportRecordingTest::cleanup()
{
    window.reset();
    folder.reset();
}

QString clxExportRecordingTest::writeRecording(const QString& name, const QByteArray& content)
{
    const QString path = folder->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

void clxExportRecordingTest::exportFromMenu(const QString& recording, const QString& table,
                                            const std::function<void()>& whileOpen)
{
    QAction* exportAct = namedChild<QAction>(window.get(), QStringLiteral("exportRecordingAct"));
    QMenu* fileMenu = window->menuBar()->actions().constFirst()->menu();
    QVERIFY(fileMenu->actions().contains(exportAct));

    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        for (QFileDialog* dialog : window->findChildren<QFileDialog*>()) {
            if (!dialog->isVisible())
                continue;
            if (dialog->objectName() == QLatin1String("exportRecordingDialog")) {
                dialog->selectFile(recording);
            } else {
                offeredTable = dialog->selectedFiles().value(0);
                dialog->selectFile(table);
            }
            static_cast<QDialog*>(dialog)->accept();
            return;
        }
        if (whileOpen)
            whileOpen();
    });
    answer.start(10);
    exportAct->trigger();
}

// Two datagrams, one with a hand of one finger and one with a marker: the
// table holds their rows, the table's dialog offers the recording's name,
// and the status bar names the table.
void clxExportRecordingTest::fileMenuExportsTheChosenRecording()
{
    const QString recording = writeRecording(
        QStringLiteral("take.rec"),
        hxRecording::header
            + hxRecording::record(0, "fr 1\nts 0.5\ngl 1 [2 1 1 1][10 20 30][0 1 0 -1 0 0 0 0 1] [5 0 0][1 0 0 0 1 0 0 0 1]"
                                     "[8 40 10 25 20 30]\n")
            + hxRecording::record(250000, "fr 2\nts 0.75\n3d 1 [9 0.5][1.5 -2 3]\n"));
    QVERIFY(!recording.isEmpty());
    const QString table = folder->filePath(QStringLiteral("hands.csv"));

    exportFromMenu(recording, table);

    QCOMPARE(offeredTable, folder->filePath(QStringLiteral("take.csv")));
    QFile file(table);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("time_s,frame,server_time_s,kind,id,part,x_mm,y_mm,z_mm,qx,qy,qz,qw,quality\n"
                                        "0,1,0.5,hand,2,palm,10,20,30,0,0,0.70710677,0.70710677,1\n"
                                        "0,1,0.5,hand,2,tip1,10,25,30,0,0,0.70710677,0.70710677,1\n"
                                        "0.25,2,0.75,marker,9,marker,1.5,-2,3,,,,,0.5\n"));
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Exported 3 rows to %1").arg(table));
}

// A recording of a few hundred thousand rows: its progress dialog shows
// while the window goes on handling events, and Cancel ends the export
// without a table.
void clxExportRecordingTest::longExportShowsProgressAndCancelLeavesNoFile()
{
    QByteArray datagram = "fr 1\nts 0.5\n3d 4 [1 1][1 2 3] [2 1][1 2 3] [3 1][1 2 3] [4 1][1 2 3]\n"
                          "gl 1 [2 1 1 5][10 20 30][0 1 0 -1 0 0 0 0 1]";
    for (int f = 0; f < 5; ++f)
        datagram += " [5.1234 -12.5 3.25][1 0 0 0 0.8 0.6 0 -0.6 0.8][8 40 10 25 20 30]";
    QByteArray content = hxRecording::header;
    const int datagrams = 100000;
    content.reserve(datagrams * (datagram.size() + 16) + content.size());
    for (int i = 0; i < datagrams; ++i)
        hxRecording::appendRecord(&content, i * 10000LL, datagram);
    const QString recording = writeRecording(QStringLiteral("long.rec"), content);
    content.clear();
    QVERIFY(!recording.isEmpty());
    const QString table = folder->filePath(QStringLiteral("long.csv"));

    int ticksWhileExporting = 0;
    bool progressShown = false;
    exportFromMenu(recording, table, [&] {
        auto* progress = window->findChild<QProgressDialog*>(QStringLiteral("exportProgress"));
        if (!progress)
            return;
        ++ticksWhileExporting;
        if (progress->isVisible() && !progressShown) {
            progressShown = true;
            auto* cancel = progress->findChild<QPushButton*>();
            QVERIFY(cancel);
            cancel->click();
        }
    });

    QVERIFY(progressShown);
    QVERIFY2(ticksWhileExporting >= 5, qPrintable(QString::number(ticksWhileExporting)));
    QVERIFY(!QFile::exists(table));
    QCOMPARE(window->statusBar()->currentMessage(), QString());
}

void clxExportRecordingTest::fileThatIsNoRecordingIsNamed()
{
    const QString notRecording = writeRecording(QStringLiteral("notes.txt"), "time_s,frame\n");
    const QString table = folder->filePath(QStringLiteral("notes.csv"));
    hxMessageBoxCatcher catcher;
    exportFromMenu(notRecording, table);
    QCOMPARE(catcher.count(), 1);
    QVERIFY2(catcher.last().text.startsWith(notRecording + QStringLiteral(": not a chirolux-sim recording")),
             qPrintable(catcher.last().text));
    QVERIFY(!QFile::exists(table));
}

QTEST_MAIN(clxExportRecordingTest)
#include "tst_clxExportRecording.moc"
