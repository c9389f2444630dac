/*
 * Builds one checkable entry per drawn target kind from a table, each entry switching the canvas's
 * flag for its kind. It also reads and writes the entries' states as attributes of one preferences
 * element. The entries start from the canvas's flags; reading an element sets their check states,
 * and through the toggled connection those changes reach the canvas too.
 */
#include "clxTargetMenu.h"

#include "clxGLCanvas.h"
#include "hxPreferenceFormat.h"

#include <QAction>
#include <QDomDocument>
#include <QDomElement>

namespace {

struct KindEntry
{
    clxTargetKind kind;
    const char* text;
    const char* statusTip;
    const char* objectName;
    const char* attribute;
};

// A row's position must equal its kind's integer value: the constructor fills actions in table
// order, while kindAction() looks them up by static_cast<int>(kind).
const KindEntry kindEntries[clxDrawnTargetKinds] = {
    {clxTargetKind::Body, QT_TRANSLATE_NOOP("clxTargetMenu", "&Bodies"),
     QT_TRANSLATE_NOOP("clxTargetMenu", "Show the 6DOF bodies as coordinate frames with their IDs"), "showBodiesAct",
     "BODIES"},
    {clxTargetKind::Skyrod, QT_TRANSLATE_NOOP("clxTargetMenu", "&Skyrods"),
     QT_TRANSLATE_NOOP("clxTargetMenu", "Show the Skyrods; a tip lights while a button is held"), "showSkyrodsAct",
     "SKYRODS"},
    {clxTargetKind::MeasurementTool, QT_TRANSLATE_NOOP("clxTargetMenu", "Measurement &tools"),
     QT_TRANSLATE_NOOP("clxTargetMenu", "Show the measurement tools with their tips"), "showMeasurementToolsAct",
     "TOOLS"},
    {clxTargetKind::Marker, QT_TRANSLATE_NOOP("clxTargetMenu", "&Markers"),
     QT_TRANSLATE_NOOP("clxTargetMenu", "Show the single markers"), "showMarkersAct", "MARKERS"},
};

const QString elementTag = QStringLiteral("SHOW_TARGETS");

} // namespace

clxTargetMenu::clxTargetMenu(clxGLCanvas* canvas, QWidget* parent)
    : QMenu(tr("Show &targets"), parent)
{
    setObjectName(QStringLiteral("targetsMenu"));
    for (int i = 0; i < clxDrawnTargetKinds; ++i) {
        const KindEntry& entry = kindEntries[i];
        // tr() can translate the table's texts because QT_TRANSLATE_NOOP marked them under this
        // class's context.
        QAction* action = addAction(tr(entry.text));
        action->setObjectName(QLatin1String(entry.objectName));
        action->setStatusTip(tr(entry.statusTip));
        action->setCheckable(true);
        action->setChecked(canvas->getShowTargetsFlag(entry.kind));
        const clxTargetKind kind = entry.kind;
        connect(action, &QAction::toggled, canvas, [canvas, kind](bool shown) { canvas->setShowTargetsFlag(kind, shown); });
        actions[i] = action;
    }
}

QAction* clxTargetMenu::kindAction(clxTargetKind kind) const
{
    return actions[static_cast<int>(kind)];
}

bool clxTargetMenu::readXMLSettings(const QDomElement& element)
{
    if (element.tagName() != elementTag)
        return false;
    for (int i = 0; i < clxDrawnTargetKinds; ++i) {
        // setChecked emits toggled only when the state changes, so the canvas is updated only for
        // the kinds whose stored state differs.
        const QString text = element.attribute(QLatin1String(kindEntries[i].attribute), QStringLiteral("yes"));
        actions[i]->setChecked(hxPreferenceFormat::parseFlag(text));
    }
    return true;
}

void clxTargetMenu::writeXMLSettings(QDomDocument& document, QDomElement& parent) const
{
    // Every kind is written each time, so an element written here never falls back on the default
    // for a missing attribute.
    QDomElement element = document.createElement(elementTag);
    for (int i = 0; i < clxDrawnTargetKinds; ++i)
        element.setAttribute(QLatin1String(kindEntries[i].attribute),
                             hxPreferenceFormat::formatFlag(actions[i]->isChecked()));
    parent.appendChild(element);
}
