#ifndef CLXTRACKINGTABLEMODEL_H
#define CLXTRACKINGTABLEMODEL_H

#include "clxTargetKind.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class hxNVFrame;

// Every target the tracking has reported since the model was cleared, one
// row each, ordered by kind and ID: whether the frame taken last holds it,
// the share of the frames taken in which it was tracked, and its quality and
// position when it was last tracked.
//
// Frames are counted as they are taken, which may be many a second; the rows
// change only on refresh(), so that a view redraws only as often as that is
// called.
//
// Threads: GUI thread.
class clxTrackingTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { KindColumn, IDColumn, VisibleColumn, SeenColumn, QualityColumn, PositionColumn, ColumnCount };

    // Targets beyond this many are not listed: a stream of ever new IDs
    // must not let the table grow without end.
    static constexpr int maxTargets = 1000;

    explicit clxTrackingTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString kindName(clxTargetKind kind);
    // Frames counted since the model was cleared, as of the last refresh:
    // the whole of which the share of a target is taken.
    uint64_t countedFrames() const { return shownFrames; }

public slots:
    // Forgets every target and every frame counted.
    void clear();
    // The frame taken now; `decoded` tells whether it is a newly decoded
    // frame, to be counted, rather than the last one again or the empty
    // frame of a silence.
    void takeFrame(const hxNVFrame& frame, bool decoded);
    // The rows show what the frames taken so far told.
    void refresh();

private:
    using Key = std::pair<clxTargetKind, uint32_t>;

    struct Target
    {
        // Frames in which it was tracked.
        uint64_t seenFrames = 0;
        // The frame it was last counted in, so that a record listed twice
        // in one frame counts once.
        uint64_t countedFrame = 0;
        // The last frame taken that held it.
        uint64_t presentIn = 0;
        float quality = 0.0f;
        float position[3] = {};
    };

    struct Row
    {
        Key key;
        Target target;
        bool visible = false;
    };

    void take(clxTargetKind kind, uint32_t id, float quality, const float* position, bool decoded);

    std::map<Key, Target> targets;
    // Frames counted since the model was cleared.
    uint64_t frames;
    // Frames taken, counted or not: what "the frame taken last" is.
    uint64_t taken;

    // What the view shows, as of the last refresh.
    std::vector<Row> rows;
    uint64_t shownFrames;
};

#endif // CLXTRACKINGTABLEMODEL_H
