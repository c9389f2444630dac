/*
 * Feeds the model every frame the facade announces, and has it publish its rows every 250 ms, but
 * only while the table is shown. Going online clears the model together with the decoded-frame
 * count. Going offline hands the model an empty frame.
 */
#include "clxTrackingTable.h"

#include "clxTrackingTableModel.h"
#include "hxNVFrame.h"
#include "hxNorva.h"

#include <QHeaderView>
#include <QTimer>

clxTrackingTable::clxTrackingTable(hxNorva* norva, QWidget* parent)
    : QTableView(parent)
    , norva(norva)
    , model(new clxTrackingTableModel(this))
    , refreshTimer(new QTimer(this))
    , decodedFrames(0)
{
    setModel(model);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    refreshTimer->setInterval(refreshInterval);
    connect(refreshTimer, &QTimer::timeout, model, &clxTrackingTableModel::refresh);
    connect(norva, &hxNorva::connected, this, &clxTrackingTable::trackingStarted);
    connect(norva, &hxNorva::updated, this, &clxTrackingTable::takeFrame);
    connect(norva, &hxNorva::disconnected, this, &clxTrackingTable::trackingEnded);
}

void clxTrackingTable::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    model->refresh();
    refreshTimer->start();
}

void clxTrackingTable::hideEvent(QHideEvent* event)
{
    refreshTimer->stop();
    QTableView::hideEvent(event);
}

void clxTrackingTable::trackingStarted()
{
    model->clear();
    decodedFrames = 0;
}

void clxTrackingTable::takeFrame()
{
    // The facade's decoded-frame count tells a new frame from the same one announced again. If the
    // count reads 41 twice in a row, the second frame is taken but not counted.
    const uint64_t decoded = norva->getFrameStatistics().getFrames();
    model->takeFrame(norva->getFrame(), decoded != decodedFrames);
    decodedFrames = decoded;
}

// Offline nothing is tracked; what was seen stays listed.
void clxTrackingTable::trackingEnded()
{
    // The empty frame moves the model's taken count past every target's last presence, so the
    // refresh after it greys every row and keeps its last values.
    model->takeFrame(hxNVFrame(), false);
    model->refresh();
}
