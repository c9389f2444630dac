/*
 * Shows how long the recording under way has run and how large its file is, in a label that a
 * timer refreshes only while setRecording(true) holds. setRecording(false) hides the label and
 * stops the timer.
 */
#include "clxRecordingStatus.h"

#include "clxPlaybackBar.h"
#include "hxRecorder.h"

#include <QTimer>

namespace {

// Often enough for a running time in tenths to look alive.
constexpr int refreshMs = 250;

} // namespace

clxRecordingStatus::clxRecordingStatus(const hxRecorder* recorder, QWidget* parent)
    : QLabel(parent)
    , recorder(recorder)
    , timer(new QTimer(this))
{
    timer->setInterval(refreshMs);
    connect(timer, &QTimer::timeout, this, &clxRecordingStatus::showFigures);
    hide();
}

QString clxRecordingStatus::sizeText(qint64 bytes)
{
    if (bytes < 1000)
        return tr("%1 B").arg(bytes);
    if (bytes < 1000000)
        return tr("%1 kB").arg(bytes / 1000);
    // One decimal for megabytes, e.g. 1234567 bytes gives "1.2 MB"; below a million the integer
    // division truncates, so 999999 bytes shows "999 kB".
    return tr("%1 MB").arg(double(bytes) / 1e6, 0, 'f', 1);
}

void clxRecordingStatus::setRecording(bool recording)
{
    setVisible(recording);
    if (!recording) {
        timer->stop();
        return;
    }
    setToolTip(tr("Recording into %1").arg(recorder->fileName()));
    // Filled at once, so the label does not wait a whole interval before showing its first
    // figures.
    showFigures();
    timer->start();
}

void clxRecordingStatus::showFigures()
{
    setText(tr("Recording %1, %2")
                .arg(clxPlaybackBar::timeText(recorder->durationUs()), sizeText(recorder->size())));
}
