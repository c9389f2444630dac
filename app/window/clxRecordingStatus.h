// The status bar's figure for a recording under way: how long it runs and
// how large its file is, read from the recorder a few times a second. Hidden
// while nothing is recorded.
#ifndef CLXRECORDINGSTATUS_H
#define CLXRECORDINGSTATUS_H

#include <QLabel>

class QTimer;
class hxRecorder;

class clxRecordingStatus : public QLabel
{
    Q_OBJECT

public:
    clxRecordingStatus(const hxRecorder* recorder, QWidget* parent = nullptr);

    // "1.2 MB", "830 kB" or "512 B".
    static QString sizeText(qint64 bytes);

public slots:
    void setRecording(bool recording);

private:
    void showFigures();

    const hxRecorder* recorder;
    QTimer* timer;
};

#endif // CLXRECORDINGSTATUS_H
