/*
 * Runs the export of a recording to CSV. exportRecordingAs asks for a recording and then for a
 * target file, and exportRecording converts the one into the other with
 * hxRecordingCsv::exportRecording on a QThread of its own while a local event loop keeps the
 * window live. The worker writes its progress into atomics, and a timer copies them into a
 * window-modal progress dialog. The loop quits when the thread finishes or the dialog is
 * cancelled. The results are captured by reference and read only after wait() has joined the
 * thread.
 */
#include "clxExportRecording.h"

#include "hxRecordingCsv.h"

#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {

// Resolution of the progress bar: a tick shows done * 1000 / total, so 250 of 1000 work units
// shows as 250.
const int progressSteps = 1000;
// A short export finishes before its progress dialog would show.
const int progressDelayMs = 300;
// The dialog polls the atomics every 50 ms, about 20 updates a second, instead of being driven
// from the worker thread.
const int progressTickMs = 50;

} // namespace

clxExportRecording::clxExportRecording(QMainWindow* window)
    : QObject(window)
    , m_window(window)
{
    // The Documents folder is the first suggestion; where the platform reports one that does not
    // exist, the home folder is used.
    m_folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QDir(m_folder).exists())
        m_folder = QDir::homePath();
}

void clxExportRecording::exportRecordingAs()
{
    const QString recording = askForRecording();
    // An empty path means the dialog was dismissed, and no second dialog is shown.
    if (recording.isEmpty())
        return;
    const QString table = askForTable(recording);
    if (!table.isEmpty())
        exportRecording(recording, table);
}

QString clxExportRecording::askForRecording()
{
    QFileDialog dialog(m_window, tr("Export recording as CSV"), m_folder,
                       tr("Recordings (*.rec);;All files (*)"));
    dialog.setObjectName(QStringLiteral("exportRecordingDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QString recording = dialog.selectedFiles().constFirst();
    // The recording's folder becomes the starting folder of the next export.
    m_folder = QFileInfo(recording).absolutePath();
    return recording;
}

QString clxExportRecording::askForTable(const QString& recordingPath)
{
    const QFileInfo recording(recordingPath);
    // The suggested table sits beside the recording under its complete base name, so
    // "/data/run.1.rec" suggests "/data/run.1.csv".
    QFileDialog dialog(m_window, tr("Save CSV table"),
                       recording.dir().filePath(recording.completeBaseName() + QStringLiteral(".csv")),
                       tr("CSV tables (*.csv);;All files (*)"));
    dialog.setObjectName(QStringLiteral("exportTableDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().constFirst();
}

bool clxExportRecording::exportRecording(const QString& recordingPath, const QString& csvPath)
{
    QProgressDialog progress(tr("Exporting %1...").arg(QFileInfo(recordingPath).fileName()), tr("Cancel"), 0,
                             progressSteps, m_window);
    progress.setObjectName(QStringLiteral("exportProgress"));
    progress.setWindowTitle(tr("Export recording as CSV"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(progressDelayMs);
    std::atomic<qint64> done{0};
    // total starts at 1, and each report is raised to at least 1, so a tick before the first
    // report or after an empty report never divides by zero.
    std::atomic<qint64> total{1};
    std::atomic<bool> cancelled{false};
    hxRecordingCsv::Summary summary;
    QString error;
    QString note;
    bool exported = false;
    // The lambdas capture these locals by reference; they stay valid because the worker is always
    // joined before this method returns.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        exported = hxRecordingCsv::exportRecording(recordingPath, csvPath, &summary, &error, &note,
                                                   [&](qint64 workDone, qint64 workTotal) {
                                                       done = workDone;
                                                       total = qMax<qint64>(workTotal, 1);
                                                       // Returning false tells the converter to stop at its
                                                       // next step.
                                                       return !cancelled;
                                                   });
    }));
    QEventLoop loop;
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    connect(&progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, &progress, [&] { progress.setValue(int(done * progressSteps / total)); });
    ticker.start(progressTickMs);
    worker->start();
    // Returns when the worker finishes or when the user presses Cancel, whichever comes first.
    loop.exec();
    // A Cancel, or the program ending, stops the export at its next step;
    // the file is then left as it was.
    if (!worker->isFinished())
        cancelled = true;
    // Joins the worker in both cases, so nothing touches the captured locals after the function
    // ends.
    worker->wait();
    // A cancelled export ends quietly, with no warning box and no status message.
    if (cancelled)
        return false;
    if (!exported) {
        QMessageBox::warning(m_window, tr("Export recording as CSV"), error);
        return false;
    }
    // The parts are joined with "; ", for example "Exported 120 rows to /data/run.csv; skipped 3
    // datagrams that do not decode".
    QStringList message{tr("Exported %1 rows to %2").arg(summary.rows).arg(QDir::toNativeSeparators(csvPath))};
    if (summary.skipped > 0)
        message << tr("skipped %1 datagrams that do not decode").arg(summary.skipped);
    if (!note.isEmpty())
        message << note;
    m_window->statusBar()->showMessage(message.join(QStringLiteral("; ")));
    return true;
}
