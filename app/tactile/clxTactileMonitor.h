#ifndef CLXTACTILEMONITOR_H
#define CLXTACTILEMONITOR_H

#include <QBasicTimer>
#include <QPair>
#include <QVector>
#include <QWidget>

// Shows what the finger-tracking controller was last told for the selected
// hand: one bar per finger, in the colour the hand drawing gives that finger,
// as high as the finger's strength, and the global strength that went out
// with it. Commands that could not go out (tactile feedback off, a failed
// send) are still shown, marked "not sent", so that the demo can be followed
// without a controller.
class clxTactileMonitor : public QWidget
{
    Q_OBJECT

public:
    explicit clxTactileMonitor(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    double getFingerStrength(int fingerID) const;
    double getGlobalStrength() const;
    bool hasFeedback() const;
    bool wasSent() const;
    // The space of a finger's bar, filled at a strength of 1; a bar grows up
    // from its bottom.
    QRect barSlot(int fingerID) const;

public slots:
    // Another hand's feedback is not shown; the bars start from nothing.
    void setHandID(unsigned long handID);
    void showFeedback(QVector<QPair<QPair<unsigned long, int>, double> > fbVector, double strength, bool sent);
    void reset();

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QString caption() const;
    void scheduleRepaint();

    unsigned long handID = 0;
    double fingerStrength[5] = {};
    double globalStrength = 0.0;
    bool feedbackShown = false;
    bool sent = false;
    QBasicTimer repaintTimer;
};

#endif // CLXTACTILEMONITOR_H
