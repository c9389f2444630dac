// The controls of a recording being played: play/pause, the position with
// its time, one step forward, the speed and looping. The bar shows the
// playback as the tracking loop published it and asks for changes through
// its signals, so it never gets ahead of what is played.
#ifndef CLXPLAYBACKBAR_H
#define CLXPLAYBACKBAR_H

#include "hxNVPlaybackState.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QToolButton;

class clxPlaybackBar : public QWidget
{
    Q_OBJECT

public:
    explicit clxPlaybackBar(QWidget* parent = nullptr);

    // "m:ss.s", minutes as many as it takes.
    static QString timeText(qint64 timeUs);

public slots:
    void showState(const hxNVPlaybackState& state);

signals:
    void runningRequested(bool running);
    void seekRequested(int index);
    void stepRequested();
    void speedRequested(double speed);
    void loopingRequested(bool looping);

private:
    QToolButton* playButton;
    QToolButton* stepButton;
    QSlider* positionSlider;
    QLabel* timeLabel;
    QComboBox* speedComboBox;
    QCheckBox* loopCheckBox;
    hxNVPlaybackState shown;
};

#endif // CLXPLAYBACKBAR_H
