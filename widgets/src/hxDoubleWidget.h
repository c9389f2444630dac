#ifndef HXDOUBLEWIDGET_H
#define HXDOUBLEWIDGET_H

#include <QWidget>

class QBoxLayout;
class QColor;
class QDoubleSpinBox;
class QFont;
class QLabel;
class QwtWheel;

// Which of the two editing controls an hxDoubleWidget shows.
enum hxDoubleMode : int
{
    HX_SPINBOX_ONLY = 0,
    HX_WHEEL_ONLY = 1,
    HX_SPINBOX_AND_WHEEL = 2
};

// Side of the editing controls at which the label or the wheel stands.
enum hxDoublePosition : int
{
    HX_TOP = 0,
    HX_BOTTOM = 1,
    HX_LEFT = 2,
    HX_RIGHT = 3
};

enum hxDoubleOrientation : int
{
    HX_HORIZONTAL = 0,
    HX_VERTICAL = 1
};

// Edits one floating-point value: a caption, a spin box that holds the value
// and a wheel that steps the spin box up and down like a jog dial.
//
// Any change of the value opens an edit (editingBegin()); the edit closes
// (editingFinished()) when the user presses Return, the spin box loses the
// focus, the wheel is released, or the mouse leaves the widget after the
// wheel was turned by the scroll wheel or the keyboard. The wheel only counts
// how far it is turned: it goes back to 0 at the end of every edit.
class hxDoubleWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue)
    Q_PROPERTY(QString label READ label WRITE setLabel)

public:
    explicit hxDoubleWidget(QWidget *parent = nullptr,
                            hxDoubleMode mode = HX_SPINBOX_AND_WHEEL,
                            double minimum = 0.0, double maximum = 100.0,
                            bool wrapping = false);

    virtual double value() const;
    virtual QString label() const;
    virtual void setStep(double step);
    virtual void setWrapping(bool wrapping);
    virtual void setLabelColor(const QColor &color);

public slots:
    virtual void setRange(double minimum, double maximum);
    virtual void showLabel(bool visible);
    virtual void setLabel(const QString &text);
    virtual void setLabelFont(const QFont &font);
    virtual void setSuffix(const QString &suffix);
    virtual void setDecimals(int decimals);
    virtual void setValue(double value);
    virtual void adjustValue(double increment);
    virtual void setMode(hxDoubleMode mode);
    virtual void setLabelPosition(hxDoublePosition position);
    virtual void setWheelPosition(hxDoublePosition position);
    virtual void setWheelOrientation(hxDoubleOrientation orientation);
    virtual void reset();

signals:
    void valueChanged(double value);
    void editingFinished();
    void editingBegin();

protected slots:
    virtual void languageChange();
    virtual void resetWheel();
    virtual void spinChanged(double value);
    virtual void wheelChanged(double value);
    virtual void setEditingBegin();
    virtual void setEditingFinished();
    virtual void setMouseEditingBegin();
    virtual void setMouseEditingFinished();

protected:
    void leaveEvent(QEvent *event) override;

private:
    double m_wheelReference = 0.0;
    QBoxLayout *m_mainLayout = nullptr;
    QLabel *m_label = nullptr;
    QBoxLayout *m_innerLayout = nullptr;
    QDoubleSpinBox *m_spinBox = nullptr;
    QwtWheel *m_wheel = nullptr;
    bool m_editing = false;
    bool m_mouseEditing = false;
    bool m_wheelEditPending = false;
};

#endif
