#ifndef CLXDEMODIALOG_H
#define CLXDEMODIALOG_H

#include <QDialog>

class QComboBox;
class QDomDocument;
class QDomElement;
class QPushButton;
class QStackedWidget;
class QWidget;
class hxDoubleWidget;
class hxXYZWidget;

// The non-modal dialog from which the user picks a demo, stops it and sets
// each demo's parameters. It only reports through its signals: the main
// window wires them to the scene canvas. The demo selector's index is the
// running demo.
class clxDemoDialog : public QDialog
{
    Q_OBJECT

public:
    explicit clxDemoDialog(QWidget* parent = nullptr);

    // Appends the DEMO2 and DEMO3 elements of the preferences file.
    void writeXMLSettings(QDomDocument& document, QDomElement& parent) const;
    // Applies a DEMO2 or DEMO3 element through the editors, so that the
    // usual signals carry the values on; false for any other element.
    bool readXMLSettings(const QDomElement& element);

public slots:
    void startDemo1();
    void startDemo2();
    void startDemo3();
    void stopDemo();

signals:
    void startDemoRequested(int demoID);
    void demo1SetPlaneClicked();
    void demo2ShapeChanged(int shape);
    void demo2BoxSizeChanged(double width, double height, double length);
    void demo2SphereRadiusChanged(double radius);
    void demo2ToleranceChanged(double tolerance);
    void demo2GrabObjectClicked();
    void demo3ShapeChanged(int shape);
    void demo3BoxSizeChanged(double width, double height, double length);
    void demo3SphereRadiusChanged(double radius);
    void demo3ToleranceChanged(double tolerance);
    void demo3BoxIDChanged(int bodyID);
    void demo3SphereIDChanged(int bodyID);

private slots:
    void startDemo(int demoID);
    void demo2GrabObject();

private:
    QWidget* createMirrorPage();
    QWidget* createVirtualObjectPage();
    QWidget* createRealObjectPage();
    void connectWidgets();
    void readVirtualObjectSettings(const QDomElement& element);
    void readRealObjectSettings(const QDomElement& element);

    QComboBox* demoSelector;
    QPushButton* stopButton;
    QStackedWidget* demoPages;
    QPushButton* setPlaneButton;

    hxDoubleWidget* demo2Tolerance;
    QComboBox* demo2Shape;
    QStackedWidget* demo2ShapePages;
    hxXYZWidget* demo2BoxSize;
    hxDoubleWidget* demo2SphereRadius;
    hxDoubleWidget* demo2GrabDelay;
    QPushButton* grabButton;

    hxDoubleWidget* demo3Tolerance;
    QComboBox* demo3Shape;
    QStackedWidget* demo3ShapePages;
    QComboBox* demo3BoxBody;
    hxXYZWidget* demo3BoxSize;
    QComboBox* demo3SphereBody;
    hxDoubleWidget* demo3SphereRadius;

    QPushButton* closeButton;
};

#endif
