#include "hxDoubleWidget.h"

#include <QBoxLayout>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <qwt_wheel.h>

#include <cmath>

namespace {

// Changes smaller than this are rounding noise, not a new value.
constexpr double ValueTolerance = 1e-5;

// A wrapping spin box stops this far below its nominal maximum, so that the
// maximum and the minimum (360 and 0 degrees, say) are not two values.
constexpr double WrapGap = 1.0;

// Turning the wheel past either end of 0 to 360 carries it round by the whole
// range, so a jump of more than half of it between two signals is a wrap.
constexpr double WheelRange = 360.0;

constexpr int FieldMinimumWidth = 56;

} // namespace

hxDoubleWidget::hxDoubleWidget(QWidget *parent, hxDoubleMode mode, double minimum,
                               double maximum, bool wrapping)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_mainLayout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);

    m_label = new QLabel(this);
    m_label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_mainLayout->addWidget(m_label);

    m_innerLayout = new QBoxLayout(QBoxLayout::TopToBottom);
    m_innerLayout->setSpacing(5);
    m_mainLayout->addLayout(m_innerLayout);

    m_spinBox = new QDoubleSpinBox(this);
    m_spinBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_spinBox->setAlignment(Qt::AlignRight);
    m_spinBox->setMinimum(minimum);
    m_spinBox->setWrapping(wrapping);
    m_spinBox->setMaximum(wrapping ? maximum - WrapGap : maximum);
    m_spinBox->setMinimumWidth(FieldMinimumWidth);
    m_innerLayout->addWidget(m_spinBox);
    connect(m_spinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged),
            this, &hxDoubleWidget::spinChanged);
    connect(m_spinBox, &QDoubleSpinBox::editingFinished,
            this, &hxDoubleWidget::setEditingFinished);

    m_wheel = new QwtWheel(this);
    m_wheel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_wheel->setRange(0.0, WheelRange);
    m_wheel->setSingleStep(1.0);
    m_wheel->setPageStepCount(10);
    m_wheel->setTotalAngle(3600.0);
    m_wheel->setWrapping(true);
    m_wheel->setTickCount(15);
    m_innerLayout->addWidget(m_wheel);
    connect(m_wheel, &QwtWheel::valueChanged, this, &hxDoubleWidget::wheelChanged);
    connect(m_wheel, &QwtWheel::wheelPressed, this, &hxDoubleWidget::setMouseEditingBegin);
    connect(m_wheel, &QwtWheel::wheelReleased, this, &hxDoubleWidget::setMouseEditingFinished);

    languageChange();
    setMode(mode);
    setWheelOrientation(HX_HORIZONTAL);
}

double hxDoubleWidget::value() const
{
    return m_spinBox->value();
}

QString hxDoubleWidget::label() const
{
    return m_label->text();
}

void hxDoubleWidget::setStep(double step)
{
    // Keep the top of a wrapping range one step below the nominal maximum.
    if (m_spinBox->wrapping())
        m_spinBox->setMaximum(m_spinBox->maximum() + m_spinBox->singleStep() - step);
    m_spinBox->setSingleStep(step);
}

void hxDoubleWidget::setWrapping(bool wrapping)
{
    if (wrapping == m_spinBox->wrapping())
        return;
    m_spinBox->setWrapping(wrapping);
    m_spinBox->setMaximum(m_spinBox->maximum() + (wrapping ? -WrapGap : WrapGap));
}

void hxDoubleWidget::setLabelColor(const QColor &color)
{
    QPalette palette = m_label->palette();
    palette.setBrush(QPalette::WindowText, QBrush(color, Qt::SolidPattern));
    m_label->setPalette(palette);
}

void hxDoubleWidget::setRange(double minimum, double maximum)
{
    m_spinBox->setMinimum(minimum);
    m_spinBox->setMaximum(m_spinBox->wrapping() ? maximum - WrapGap : maximum);
}

void hxDoubleWidget::showLabel(bool visible)
{
    m_label->setVisible(visible);
}

void hxDoubleWidget::setLabel(const QString &text)
{
    m_label->setText(text);
}

void hxDoubleWidget::setLabelFont(const QFont &font)
{
    m_label->setFont(font);
}

void hxDoubleWidget::setSuffix(const QString &suffix)
{
    m_spinBox->setSuffix(suffix);
}

void hxDoubleWidget::setDecimals(int decimals)
{
    m_spinBox->setDecimals(decimals);
}

void hxDoubleWidget::setValue(double value)
{
    if (std::abs(value - this->value()) <= ValueTolerance)
        return;
    {
        // A value set by the program is no user edit: no edit opens.
        const QSignalBlocker blocker(m_spinBox);
        m_spinBox->setValue(value);
    }
    emit valueChanged(value);
}

void hxDoubleWidget::adjustValue(double increment)
{
    if (std::abs(increment) <= ValueTolerance)
        return;
    m_spinBox->setValue(value() + increment);
}

void hxDoubleWidget::setMode(hxDoubleMode mode)
{
    switch (mode) {
    case HX_SPINBOX_ONLY:
        m_spinBox->show();
        m_wheel->hide();
        break;
    case HX_WHEEL_ONLY:
        m_spinBox->hide();
        m_wheel->show();
        break;
    case HX_SPINBOX_AND_WHEEL:
        m_spinBox->show();
        m_wheel->show();
        break;
    }
}

void hxDoubleWidget::setLabelPosition(hxDoublePosition position)
{
    // The label is the first item of the main layout, so the direction puts
    // it at the named side.
    switch (position) {
    case HX_TOP:
        m_mainLayout->setDirection(QBoxLayout::TopToBottom);
        m_mainLayout->setAlignment(m_label, Qt::AlignHCenter);
        break;
    case HX_BOTTOM:
        m_mainLayout->setDirection(QBoxLayout::BottomToTop);
        m_mainLayout->setAlignment(m_label, Qt::AlignHCenter);
        break;
    case HX_LEFT:
        m_mainLayout->setDirection(QBoxLayout::LeftToRight);
        m_mainLayout->setAlignment(m_label, Qt::AlignLeft);
        break;
    case HX_RIGHT:
        m_mainLayout->setDirection(QBoxLayout::RightToLeft);
        m_mainLayout->setAlignment(m_label, Qt::AlignLeft);
        break;
    }
}

void hxDoubleWidget::setWheelPosition(hxDoublePosition position)
{
    // The spin box is the first item of the inner layout, the wheel the second.
    switch (position) {
    case HX_TOP:
        m_innerLayout->setDirection(QBoxLayout::BottomToTop);
        break;
    case HX_BOTTOM:
        m_innerLayout->setDirection(QBoxLayout::TopToBottom);
        break;
    case HX_LEFT:
        m_innerLayout->setDirection(QBoxLayout::RightToLeft);
        break;
    case HX_RIGHT:
        m_innerLayout->setDirection(QBoxLayout::LeftToRight);
        break;
    }
}

void hxDoubleWidget::setWheelOrientation(hxDoubleOrientation orientation)
{
    switch (orientation) {
    case HX_HORIZONTAL:
        m_wheel->setOrientation(Qt::Horizontal);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        m_wheel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        m_wheel->setMinimumWidth(FieldMinimumWidth);
        m_innerLayout->setAlignment(m_wheel, Qt::Alignment());
        break;
    case HX_VERTICAL:
        m_wheel->setOrientation(Qt::Vertical);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        m_wheel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        m_wheel->setMinimumWidth(0);
        m_innerLayout->setAlignment(m_wheel, Qt::AlignHCenter);
        break;
    }
}

void hxDoubleWidget::reset()
{
    m_wheelReference = 0.0;
    m_wheel->setValue(0.0);
    m_spinBox->setValue(0.0);
}

void hxDoubleWidget::languageChange()
{
    m_label->setText(tr("Value :"));
}

void hxDoubleWidget::resetWheel()
{
    m_wheelReference = 0.0;
    m_wheel->setValue(0.0);
}

void hxDoubleWidget::spinChanged(double value)
{
    setEditingBegin();
    emit valueChanged(value);
}

void hxDoubleWidget::wheelChanged(double value)
{
    const double delta = value - m_wheelReference;
    if (delta > WheelRange / 2.0)
        m_wheelReference += WheelRange;
    else if (delta < -WheelRange / 2.0)
        m_wheelReference -= WheelRange;

    if (!m_mouseEditing)
        m_wheelEditPending = true;

    // The spin box steps itself, so its range, wrapping and step apply.
    const int steps = static_cast<int>(value - m_wheelReference);
    if (steps != 0)
        m_spinBox->stepBy(steps);
    m_wheelReference = value;
}

void hxDoubleWidget::setEditingBegin()
{
    if (m_editing)
        return;
    m_editing = true;
    m_spinBox->setFocus(Qt::OtherFocusReason);
    emit editingBegin();
}

void hxDoubleWidget::setEditingFinished()
{
    if (!m_editing)
        return;
    resetWheel();
    // Taking the focus makes the spin box report editingFinished() once more,
    // which lands here again and closes the edit; it must be reported once.
    m_spinBox->clearFocus();
    if (!m_editing)
        return;
    emit editingFinished();
    // Closed only now, so that a value set by a receiver of editingFinished()
    // (a jog control going back to 0) opens no new edit.
    m_editing = false;
}

void hxDoubleWidget::setMouseEditingBegin()
{
    m_wheelEditPending = false;
    m_mouseEditing = true;
    setEditingBegin();
}

void hxDoubleWidget::setMouseEditingFinished()
{
    setEditingFinished();
    m_mouseEditing = false;
}

void hxDoubleWidget::leaveEvent(QEvent *event)
{
    if (m_wheelEditPending) {
        setEditingFinished();
        m_wheelEditPending = false;
    }
    event->accept();
}
