/*
 * Builds the playback bar's row of controls and keeps them in step with the published
 * hxNVPlaybackState. User input turns only into request signals. The widgets change only through
 * showState, which stores the state in shown and redraws every control, blocking the signals of
 * those whose redraw would otherwise echo back as a request. The play button asks for the opposite
 * of the running flag last shown, so it acts on what the user sees.
 */
#include "clxPlaybackBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// The combo box items are added in this order, so item i stands for speeds[i]; showState relies on
// that match.
const double speeds[] = {0.25, 0.5, 1.0, 2.0, 4.0};

} // namespace

clxPlaybackBar::clxPlaybackBar(QWidget* parent)
    : QWidget(parent)
{
    playButton = new QToolButton(this);
    playButton->setObjectName(QStringLiteral("playButton"));
    stepButton = new QToolButton(this);
    stepButton->setObjectName(QStringLiteral("stepButton"));
    stepButton->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    stepButton->setToolTip(tr("Step one frame"));
    positionSlider = new QSlider(Qt::Horizontal, this);
    positionSlider->setObjectName(QStringLiteral("positionSlider"));
    positionSlider->setToolTip(tr("Position in the recording"));
    timeLabel = new QLabel(this);
    timeLabel->setObjectName(QStringLiteral("timeLabel"));
    speedComboBox = new QComboBox(this);
    speedComboBox->setObjectName(QStringLiteral("speedComboBox"));
    speedComboBox->setToolTip(tr("Playback speed"));
    for (double speed : speeds)
        speedComboBox->addItem(QStringLiteral("%1x").arg(speed), speed);
    loopCheckBox = new QCheckBox(tr("Loop"), this);
    loopCheckBox->setObjectName(QStringLiteral("loopCheckBox"));

    QHBoxLayout* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(playButton);
    layout->addWidget(stepButton);
    layout->addWidget(positionSlider, 1);
    layout->addWidget(timeLabel);
    layout->addWidget(speedComboBox);
    layout->addWidget(loopCheckBox);

    connect(playButton, &QToolButton::clicked, this, [this] { emit runningRequested(!shown.running); });
    connect(stepButton, &QToolButton::clicked, this, &clxPlaybackBar::stepRequested);
    // Programmatic moves in showState are blocked, so only the user's drags and clicks reach
    // seekRequested.
    connect(positionSlider, &QSlider::valueChanged, this, &clxPlaybackBar::seekRequested);
    // activated fires only for a choice made by the user, not for setCurrentIndex, so showState's
    // redraw of the speed sends no request.
    connect(speedComboBox, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        emit speedRequested(speedComboBox->itemData(index).toDouble());
    });
    connect(loopCheckBox, &QCheckBox::toggled, this, &clxPlaybackBar::loopingRequested);
    // Draws the bar from the default-constructed state, before any playback has been published.
    showState(shown);
}

QString clxPlaybackBar::timeText(qint64 timeUs)
{
    // Rounds to the nearest tenth of a second: 65,430,000 us gives 654 tenths, so 654 / 600 = 1
    // minute, 65 % 60 = 5 seconds (padded "05") and 654 % 10 = 4, which reads "1:05.4".
    const qint64 tenths = (timeUs + 50000) / 100000;
    return QStringLiteral("%1:%2.%3")
        .arg(tenths / 600)
        .arg(tenths / 10 % 60, 2, 10, QLatin1Char('0'))
        .arg(tenths % 10);
}

void clxPlaybackBar::showState(const hxNVPlaybackState& state)
{
    shown = state;
    playButton->setIcon(style()->standardIcon(state.running ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    playButton->setToolTip(state.running ? tr("Pause") : tr("Play"));
    {
        // Only the user's moves ask for a seek; a drag in progress is not
        // pulled back by the frames played meanwhile.
        const QSignalBlocker blocker(positionSlider);
        // With no frames, the count of 0 still gives a valid range of 0..0.
        positionSlider->setRange(0, std::max(0, state.count - 1));
        if (!positionSlider->isSliderDown())
            positionSlider->setValue(std::max(0, state.index));
    }
    timeLabel->setText(tr("%1 / %2").arg(timeText(state.timeUs), timeText(state.durationUs)));
    // Picks the closest listed speed. For 3.0, 2.0 and 4.0 are equally close, and the strict
    // comparison keeps the earlier one, 2.0.
    int nearest = 0;
    for (int i = 1; i < speedComboBox->count(); ++i) {
        if (std::abs(speeds[i] - state.speed) < std::abs(speeds[nearest] - state.speed))
            nearest = i;
    }
    speedComboBox->setCurrentIndex(nearest);
    // toggled fires for programmatic changes too, so it is blocked to keep the redraw from asking
    // for looping.
    const QSignalBlocker blocker(loopCheckBox);
    loopCheckBox->setChecked(state.looping);
    // The speed and loop controls stay enabled while nothing is open.
    for (QWidget* control : {static_cast<QWidget*>(playButton), static_cast<QWidget*>(stepButton),
                             static_cast<QWidget*>(positionSlider)})
        control->setEnabled(state.open);
}
