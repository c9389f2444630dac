#ifndef HXXYZWIDGET_H
#define HXXYZWIDGET_H

#include "hxDoubleWidget.h"

class QGroupBox;
class QHBoxLayout;

// Edits a triple of values (a position, an orientation, a size) with three
// hxDoubleWidgets side by side, labelled X, Y and Z in red, green and blue,
// optionally framed by a titled group box. The three values are reported
// together; each editor's edits are passed on as xyzEditingBegin() and
// xyzEditingFinished().
class hxXYZWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double xValue READ xValue WRITE setXValue)
    Q_PROPERTY(double yValue READ yValue WRITE setYValue)
    Q_PROPERTY(double zValue READ zValue WRITE setZValue)
    Q_PROPERTY(QString xLabel READ xLabel WRITE setXLabel)
    Q_PROPERTY(QString yLabel READ yLabel WRITE setYLabel)
    Q_PROPERTY(QString zLabel READ zLabel WRITE setZLabel)
    Q_PROPERTY(QString groupTitle READ groupTitle WRITE setGroupTitle)

public:
    // Framed by a group box with the given title.
    explicit hxXYZWidget(const QString &title, QWidget *parent = nullptr,
                         hxDoubleMode mode = HX_SPINBOX_AND_WHEEL,
                         double minimum = 0.0, double maximum = 100.0,
                         bool wrapping = false);
    // Without a group box.
    explicit hxXYZWidget(QWidget *parent = nullptr,
                         hxDoubleMode mode = HX_SPINBOX_AND_WHEEL,
                         double minimum = 0.0, double maximum = 100.0,
                         bool wrapping = false);

    virtual double xValue() const;
    virtual double yValue() const;
    virtual double zValue() const;
    virtual QString xLabel() const;
    virtual QString yLabel() const;
    virtual QString zLabel() const;
    virtual void setSuffix(const QString &suffix);
    virtual void setStep(double step);
    virtual void setMode(hxDoubleMode mode);
    virtual void showGroupBox(bool visible);
    virtual void setGroupTitle(const QString &title);
    virtual QString groupTitle() const;

public slots:
    virtual void setValues(double x, double y, double z);
    virtual void adjustValues(double dx, double dy, double dz);
    virtual void setXValue(double value);
    virtual void setYValue(double value);
    virtual void setZValue(double value);
    virtual void setLabels(const QString &x, const QString &y, const QString &z);
    virtual void setXLabel(QString text);
    virtual void setYLabel(QString text);
    virtual void setZLabel(QString text);
    virtual void reset();
    virtual void setXRange(double minimum, double maximum);
    virtual void setYRange(double minimum, double maximum);
    virtual void setZRange(double minimum, double maximum);
    virtual void setXWrapping(bool wrapping);
    virtual void setYWrapping(bool wrapping);
    virtual void setZWrapping(bool wrapping);

signals:
    void valueChanged(double x, double y, double z);
    void xyzEditingBegin();
    void xyzEditingFinished();

protected slots:
    virtual void xyzChanged(double value);

private:
    void buildEditors(hxDoubleMode mode, double minimum, double maximum, bool wrapping);
    hxDoubleWidget *buildEditor(const QString &label, const QColor &color, hxDoubleMode mode,
                                double minimum, double maximum, bool wrapping);
    // Moves the three editors into the given layout, whose widget becomes
    // their parent.
    void moveEditors(QLayout *from, QLayout *to);

    QHBoxLayout *m_layout = nullptr;
    QGroupBox *m_groupBox = nullptr;
    hxDoubleWidget *m_x = nullptr;
    hxDoubleWidget *m_y = nullptr;
    hxDoubleWidget *m_z = nullptr;
};

#endif
