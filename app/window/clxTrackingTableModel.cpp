/*
 * Tallies, for each target kind and ID, the frames that held it, and keeps its latest quality and
 * position in an ordered map. takeFrame() walks a frame's records and hands each one to take(),
 * which updates that target's map entry. refresh() copies the map into the row vector the view
 * reads, inserting any new rows in order. It also snapshots the counted-frame total, so every
 * share on screen uses the same divisor. clear() resets the map, the rows and both counters
 * together.
 */
#include "clxTrackingTableModel.h"

#include "hxNVFrame.h"

#include <QPalette>

clxTrackingTableModel::clxTrackingTableModel(QObject* parent)
    : QAbstractTableModel(parent)
    , frames(0)
    , taken(0)
    , shownFrames(0)
{
}

int clxTrackingTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : int(rows.size());
}

int clxTrackingTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString clxTrackingTableModel::kindName(clxTargetKind kind)
{
    switch (kind) {
    case clxTargetKind::Body:
        return tr("Body");
    case clxTargetKind::Skyrod:
        return tr("Skyrod");
    case clxTargetKind::MeasurementTool:
        return tr("Measurement tool");
    case clxTargetKind::Marker:
        return tr("Marker");
    case clxTargetKind::Hand:
        return tr("Hand");
    }
    // A kind value outside the listed ones gets an empty name.
    return QString();
}

QVariant clxTrackingTableModel::data(const QModelIndex& index, int role) const
{
    // Guards against an index past the rows copied at the last refresh.
    if (!index.isValid() || index.row() >= int(rows.size()))
        return QVariant();
    const Row& row = rows[index.row()];
    const Target& target = row.target;
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case KindColumn:
            return kindName(row.key.first);
        case IDColumn:
            return QString::number(row.key.second);
        case VisibleColumn:
            return row.visible ? tr("yes") : tr("no");
        case SeenColumn:
            // This is the share of counted frames as of the last refresh. A target seen in 45 of
            // 60 frames shows "75.0 %". Before any frame is counted it shows "0.0 %" rather than
            // dividing by zero.
            return QStringLiteral("%1 %").arg(shownFrames ? 100.0 * double(target.seenFrames) / double(shownFrames) : 0.0,
                                              0, 'f', 1);
        case QualityColumn:
            return QString::number(double(target.quality), 'f', 2);
        case PositionColumn:
            return QStringLiteral("%1, %2, %3")
                .arg(double(target.position[0]), 0, 'f', 1)
                .arg(double(target.position[1]), 0, 'f', 1)
                .arg(double(target.position[2]), 0, 'f', 1);
        }
    } else if (role == Qt::TextAlignmentRole) {
        // Text columns are left-aligned; the numeric columns are right-aligned.
        if (index.column() == KindColumn || index.column() == VisibleColumn)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return int(Qt::AlignRight | Qt::AlignVCenter);
    } else if (role == Qt::ForegroundRole && !row.visible) {
        // What is not tracked now shows the values it had last, greyed.
        return QPalette().brush(QPalette::Disabled, QPalette::Text);
    }
    return QVariant();
}

QVariant clxTrackingTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case KindColumn:
        return tr("Kind");
    case IDColumn:
        return tr("ID");
    case VisibleColumn:
        return tr("Visible");
    case SeenColumn:
        return tr("Seen");
    case QualityColumn:
        return tr("Quality");
    case PositionColumn:
        return tr("Position (mm)");
    }
    return QVariant();
}

void clxTrackingTableModel::clear()
{
    // The reset brackets make attached views drop every row at once.
    beginResetModel();
    targets.clear();
    rows.clear();
    frames = 0;
    taken = 0;
    shownFrames = 0;
    endResetModel();
}

void clxTrackingTableModel::takeFrame(const hxNVFrame& frame, bool decoded)
{
    // taken rises on every call, and frames only for decoded frames. presentIn is compared with
    // taken; the seen shares are divided by frames.
    ++taken;
    if (decoded)
        ++frames;
    for (int i = 0; i < frame.getNbBody(); ++i) {
        const norvalib_body& body = frame.getBodyByIndex(i);
        take(clxTargetKind::Body, body.id, body.quality, body.pos, decoded);
    }
    for (int i = 0; i < frame.getNbSkyrod(); ++i) {
        const norvalib_skyrod& skyrod = frame.getSkyrodByIndex(i);
        // Skyrods and measurement tools enter only at a tracked quality. Bodies, markers and hands
        // enter whatever their quality.
        if (hxNVFrame::isTrackedQuality(skyrod.quality))
            take(clxTargetKind::Skyrod, skyrod.id, skyrod.quality, skyrod.pos, decoded);
    }
    for (int i = 0; i < frame.getNbMeaTool(); ++i) {
        const norvalib_tool& tool = frame.getMeaToolByIndex(i);
        if (hxNVFrame::isTrackedQuality(tool.quality))
            take(clxTargetKind::MeasurementTool, tool.id, tool.quality, tool.pos, decoded);
    }
    for (int i = 0; i < frame.getNbMarker(); ++i) {
        const norvalib_marker& marker = frame.getMarkerByIndex(i);
        take(clxTargetKind::Marker, marker.id, marker.quality, marker.pos, decoded);
    }
    for (int i = 0; i < frame.getNbHand(); ++i) {
        const norvalib_hand& hand = frame.getHandByIndex(i);
        take(clxTargetKind::Hand, hand.id, hand.quality, hand.pos, decoded);
    }
}

void clxTrackingTableModel::take(clxTargetKind kind, uint32_t id, float quality, const float* position, bool decoded)
{
    const Key key(kind, id);
    auto known = targets.find(key);
    if (known == targets.end()) {
        // Once the map is full, an unknown key is dropped, while targets already known keep being
        // updated.
        if (int(targets.size()) >= maxTargets)
            return;
        known = targets.emplace(key, Target()).first;
    }
    Target& target = known->second;
    target.presentIn = taken;
    target.quality = quality;
    std::copy(position, position + 3, target.position);
    // frames was already raised in takeFrame, so it is at least 1 and differs from the initial
    // countedFrame of 0. A second record with the same kind and ID in frame 7 finds countedFrame
    // already at 7 and adds nothing.
    if (decoded && target.countedFrame != frames) {
        target.countedFrame = frames;
        ++target.seenFrames;
    }
}

void clxTrackingTableModel::refresh()
{
    // Both are in the order of kind and ID, and targets are only ever added:
    // a target missing from the rows is inserted where it belongs.
    std::size_t row = 0;
    for (const auto& entry : targets) {
        // The map holds {Body 3, Marker 5} and a new Body 4 appears. At row 1, Marker 5 does not
        // match Body 4, so Body 4 is inserted there and Marker 5 moves to row 2.
        if (row == rows.size() || rows[row].key != entry.first) {
            beginInsertRows(QModelIndex(), int(row), int(row));
            rows.insert(rows.begin() + std::ptrdiff_t(row), Row{entry.first, entry.second, false});
            endInsertRows();
        }
        rows[row].target = entry.second;
        // A row counts as visible only if the last frame taken held its target.
        rows[row].visible = entry.second.presentIn == taken && taken > 0;
        ++row;
    }
    shownFrames = frames;
    // Every cell may have changed, so one signal covers all rows and columns.
    if (!rows.empty())
        emit dataChanged(index(0, 0), index(int(rows.size()) - 1, ColumnCount - 1));
}
