/*
 * Builds three hxDoubleWidget editors in a row and reports them as one triple. Each editor's
 * valueChanged() makes this widget read all three values back and emit them together, and each
 * editor's edit signals are forwarded unchanged. The editors sit either directly in the outer
 * layout or inside a group box that stays out of that layout until showGroupBox(true) moves the
 * editors into it; showGroupBox(false) moves them back. setValues() silences the three editors so
 * a program change gives a single triple, while the per-axis setters and reset() go through the
 * editors and let each one report.
 */
#include "hxXYZWidget.h"

#include <QColor>
#include <QGroupBox>
#include <QHBoxLayout>

#include <cmath>

namespace {

// Same threshold as the editors use; a triple counts as unchanged only when every component moves
// by no more than this.
constexpr double ValueTolerance = 1e-5;

} // namespace

hxXYZWidget::hxXYZWidget(const QString &title, QWidget *parent, hxDoubleMode mode,
                         double minimum, double maximum, bool wrapping)
    : QWidget(parent)
{
    // The editors must exist before the group box is shown, because showGroupBox() moves them into
    // it.
    buildEditors(mode, minimum, maximum, wrapping);
    setGroupTitle(title);
    showGroupBox(true);
}

hxXYZWidget::hxXYZWidget(QWidget *parent, hxDoubleMode mode, double minimum,
                         double maximum, bool wrapping)
    : QWidget(parent)
{
    buildEditors(mode, minimum, maximum, wrapping);
}

void hxXYZWidget::buildEditors(hxDoubleMode mode, double minimum, double maximum,
                               bool wrapping)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);

    // The group box stays out of the layout until it is asked for.
    m_groupBox = new QGroupBox(this);
    m_groupBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Installs itself as the group box's layout; later code reaches it only through
    // m_groupBox->layout().
    new QHBoxLayout(m_groupBox);
    m_groupBox->hide();

    // The editors join the outer layout in this order, so X stands left of Y and Y left of Z.
    m_x = buildEditor(QStringLiteral("X :"), QColor(200, 0, 0, 255), mode, minimum, maximum,
                      wrapping);
    m_y = buildEditor(QStringLiteral("Y :"), QColor(0, 200, 0, 255), mode, minimum, maximum,
                      wrapping);
    m_z = buildEditor(QStringLiteral("Z :"), QColor(0, 0, 200, 255), mode, minimum, maximum,
                      wrapping);
}

hxDoubleWidget *hxXYZWidget::buildEditor(const QString &label, const QColor &color,
                                         hxDoubleMode mode, double minimum, double maximum,
                                         bool wrapping)
{
    auto *editor = new hxDoubleWidget(this, mode, minimum, maximum, wrapping);
    editor->setLabel(label);
    editor->setLabelColor(color);
    // A value change of any editor is reported as the whole triple; the edit signals are passed on
    // one for one, so editing two editors in turn gives two begin signals.
    connect(editor, &hxDoubleWidget::valueChanged, this, &hxXYZWidget::xyzChanged);
    connect(editor, &hxDoubleWidget::editingBegin, this, &hxXYZWidget::xyzEditingBegin);
    connect(editor, &hxDoubleWidget::editingFinished, this, &hxXYZWidget::xyzEditingFinished);
    m_layout->addWidget(editor);
    return editor;
}

double hxXYZWidget::xValue() const
{
    return m_x->value();
}

double hxXYZWidget::yValue() const
{
    return m_y->value();
}

double hxXYZWidget::zValue() const
{
    return m_z->value();
}

QString hxXYZWidget::xLabel() const
{
    return m_x->label();
}

QString hxXYZWidget::yLabel() const
{
    return m_y->label();
}

QString hxXYZWidget::zLabel() const
{
    return m_z->label();
}

void hxXYZWidget::setSuffix(const QString &suffix)
{
    for (hxDoubleWidget *editor : {m_x, m_y, m_z})
        editor->setSuffix(suffix);
}

void hxXYZWidget::setStep(double step)
{
    for (hxDoubleWidget *editor : {m_x, m_y, m_z})
        editor->setStep(step);
}

void hxXYZWidget::setMode(hxDoubleMode mode)
{
    for (hxDoubleWidget *editor : {m_x, m_y, m_z})
        editor->setMode(mode);
}

void hxXYZWidget::showGroupBox(bool visible)
{
    // Whether the editors are framed is read from the layout itself, so a repeated call with the
    // same flag changes nothing.
    const bool framed = m_layout->indexOf(m_groupBox) >= 0;
    if (visible == framed)
        return;
    if (visible) {
        moveEditors(m_layout, m_groupBox->layout());
        m_layout->addWidget(m_groupBox);
        m_groupBox->show();
    } else {
        m_groupBox->hide();
        m_layout->removeWidget(m_groupBox);
        moveEditors(m_groupBox->layout(), m_layout);
    }
}

void hxXYZWidget::moveEditors(QLayout *from, QLayout *to)
{
    for (hxDoubleWidget *editor : {m_x, m_y, m_z}) {
        // Reparenting hides a widget: only one hidden on purpose stays hidden.
        const bool hiddenOnPurpose =
            editor->isHidden() && editor->testAttribute(Qt::WA_WState_ExplicitShowHide);
        from->removeWidget(editor);
        // The widget of the target layout becomes the parent: the group box when framing, this
        // widget when unframing.
        editor->setParent(to->parentWidget());
        to->addWidget(editor);
        if (!hiddenOnPurpose)
            editor->show();
    }
}

void hxXYZWidget::setGroupTitle(const QString &title)
{
    m_groupBox->setTitle(title);
}

QString hxXYZWidget::groupTitle() const
{
    return m_groupBox->title();
}

void hxXYZWidget::setValues(double x, double y, double z)
{
    // One changed component is enough for all three to be set.
    if (std::abs(x - xValue()) <= ValueTolerance && std::abs(y - yValue()) <= ValueTolerance
        && std::abs(z - zValue()) <= ValueTolerance)
        return;
    {
        // Without these blockers each editor's valueChanged() would reach xyzChanged() and emit up
        // to three partial triples.
        const QSignalBlocker blockX(m_x);
        const QSignalBlocker blockY(m_y);
        const QSignalBlocker blockZ(m_z);
        m_x->setValue(x);
        m_y->setValue(y);
        m_z->setValue(z);
    }
    // Reports what the editors now hold, which can differ from x, y and z once a spin box clamps
    // to its range or rounds to its decimals.
    emit valueChanged(xValue(), yValue(), zValue());
}

void hxXYZWidget::adjustValues(double dx, double dy, double dz)
{
    // Goes through setValues(), so unlike hxDoubleWidget::adjustValue() it opens no edit and emits
    // at most one triple.
    setValues(xValue() + dx, yValue() + dy, zValue() + dz);
}

void hxXYZWidget::setXValue(double value)
{
    // The editor's own valueChanged() reaches xyzChanged(), so a single-axis change is reported as
    // the full triple.
    m_x->setValue(value);
}

void hxXYZWidget::setYValue(double value)
{
    m_y->setValue(value);
}

void hxXYZWidget::setZValue(double value)
{
    m_z->setValue(value);
}

void hxXYZWidget::setLabels(const QString &x, const QString &y, const QString &z)
{
    setXLabel(x);
    setYLabel(y);
    setZLabel(z);
}

void hxXYZWidget::setXLabel(QString text)
{
    m_x->setLabel(text);
}

void hxXYZWidget::setYLabel(QString text)
{
    m_y->setLabel(text);
}

void hxXYZWidget::setZLabel(QString text)
{
    m_z->setLabel(text);
}

void hxXYZWidget::reset()
{
    // Each editor sets 0 through its spin box without blocking it, so each editor whose value
    // changes opens its own edit and reports a triple.
    m_x->reset();
    m_y->reset();
    m_z->reset();
}

void hxXYZWidget::setXRange(double minimum, double maximum)
{
    m_x->setRange(minimum, maximum);
}

void hxXYZWidget::setYRange(double minimum, double maximum)
{
    m_y->setRange(minimum, maximum);
}

void hxXYZWidget::setZRange(double minimum, double maximum)
{
    m_z->setRange(minimum, maximum);
}

void hxXYZWidget::setXWrapping(bool wrapping)
{
    m_x->setWrapping(wrapping);
}

void hxXYZWidget::setYWrapping(bool wrapping)
{
    m_y->setWrapping(wrapping);
}

void hxXYZWidget::setZWrapping(bool wrapping)
{
    m_z->setWrapping(wrapping);
}

void hxXYZWidget::xyzChanged(double)
{
    // The argument is ignored; the triple is read back from the three editors.
    emit valueChanged(xValue(), yValue(), zValue());
}
