#ifndef CLXTRACKINGTABLE_H
#define CLXTRACKINGTABLE_H

#include <QTableView>

#include <cstdint>

class QTimer;
class clxTrackingTableModel;
class hxNorva;

// The table of everything the tracking has seen since going online: kind,
// ID, whether it is tracked now, the share of frames it was tracked in, its
// quality and position. It takes every frame the facade announces, but
// redraws only a few times a second, and only while it is shown. Going
// online again starts it afresh.
//
// Threads: GUI thread.
class clxTrackingTable : public QTableView
{
    Q_OBJECT

public:
    // Milliseconds between two refreshes of the rows.
    static constexpr int refreshInterval = 250;

    explicit clxTrackingTable(hxNorva* norva, QWidget* parent = nullptr);

    clxTrackingTableModel* trackingModel() const { return model; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void trackingStarted();
    void takeFrame();
    void trackingEnded();

private:
    hxNorva* norva;
    clxTrackingTableModel* model;
    QTimer* refreshTimer;
    // The facade's count of decoded frames when the table took its last
    // frame: a frame is counted only when the count moved on.
    uint64_t decodedFrames;
};

#endif // CLXTRACKINGTABLE_H
