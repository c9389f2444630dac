#ifndef CLXEXPORTRECORDING_H
#define CLXEXPORTRECORDING_H

#include <QObject>
#include <QString>

class QMainWindow;

// File > Export recording as CSV: asks for a recording, then for the CSV
// file, and converts the one into the other in a thread of its own behind a
// progress dialog with Cancel, so that the window stays live however long
// the recording. The window's status bar then names the file; a failure is
// shown in a warning box.
//
// Threads: the object belongs to the GUI thread. The converting thread
// reports its progress through atomics and fills the results it was given;
// the GUI thread reads them only after that thread has ended.
class clxExportRecording : public QObject
{
    Q_OBJECT

public:
    explicit clxExportRecording(QMainWindow* window);

public slots:
    // Asks for the two files, then exports.
    void exportRecordingAs();
    // Exports without asking; false when it failed or was cancelled.
    bool exportRecording(const QString& recordingPath, const QString& csvPath);

private:
    QString askForRecording();
    QString askForTable(const QString& recordingPath);

    QMainWindow* m_window;
    // Where the last recording was chosen, so that the next choice starts
    // there.
    QString m_folder;
};

#endif // CLXEXPORTRECORDING_H
