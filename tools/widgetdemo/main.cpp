// Shows the value editors the way the program uses them, for trying them out
// with the mouse: every signal they send is listed below them.

#include "hxDoubleWidget.h"
#include "hxXYZWidget.h"

#include <QApplication>
#include <QGridLayout>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Builds every editor in the constructor and lists its signals in m_log; watch must run after an
// editor's caption is set, because it copies the caption once into each logging slot.
class Demo : public QWidget
{
public:
    Demo()
    {
        setWindowTitle(QStringLiteral("Value editors"));
        auto *layout = new QVBoxLayout(this);

        // The camera jog controls: wheels only, back to 0 after each edit.
        auto *position = new hxXYZWidget(QStringLiteral("View position"), this, HX_WHEEL_ONLY,
                                         -999.99, 999.99, false);
        auto *orientation = new hxXYZWidget(QStringLiteral("View orientation"), this,
                                            HX_WHEEL_ONLY, 0.0, 360.0, true);
        // watch comes before the reset connection, and Qt calls slots in connection order, so
        // "edit finished" is listed before reset runs, and any signal reset sends is listed after
        // it.
        for (hxXYZWidget *jog : {position, orientation}) {
            watch(jog);
            connect(jog, &hxXYZWidget::xyzEditingFinished, jog, &hxXYZWidget::reset);
            layout->addWidget(jog);
        }

        auto *size = new hxXYZWidget(QStringLiteral("Box size"), this, HX_SPINBOX_AND_WHEEL,
                                     0.0, 999.0, false);
        size->setSuffix(QStringLiteral(" mm"));
        // Set before watch, so whatever these calls send is not listed.
        size->setValues(50.0, 50.0, 50.0);
        watch(size);
        layout->addWidget(size);

        auto *grid = new QGridLayout;
        // setLabel comes before watch because watch reads the label once and captures the copy; if
        // the label were set afterwards, the log would show the earlier label.
        const auto addSingle = [this, grid](const QString &caption, int row, int column) {
            auto *editor = new hxDoubleWidget(this, HX_SPINBOX_AND_WHEEL, 0.0, 360.0, true);
            editor->setLabel(caption);
            watch(editor);
            grid->addWidget(editor, row, column);
            return editor;
        };
        addSingle(QStringLiteral("Angle :"), 0, 0);
        // Returning the editor lets each call chain one placement setter; the four editors fill a
        // grid of two rows and two columns.
        addSingle(QStringLiteral("Label on top"), 0, 1)->setLabelPosition(HX_TOP);
        addSingle(QStringLiteral("Wheel left"), 1, 0)->setWheelPosition(HX_LEFT);
        hxDoubleWidget *upright = addSingle(QStringLiteral("Upright"), 1, 1);
        upright->setWheelPosition(HX_RIGHT);
        upright->setWheelOrientation(HX_VERTICAL);
        layout->addLayout(grid);

        m_log = new QListWidget(this);
        layout->addWidget(m_log);
        resize(560, 720);
    }

private:
    void log(const QString &line)
    {
        m_log->addItem(line);
        m_log->scrollToBottom();
    }

    void watch(hxXYZWidget *widget)
    {
        const QString name = widget->groupTitle();
        // The slots take this as their context, so Qt drops them when the Demo is destroyed; name
        // is the group title at connect time, and later title changes don't reach the log.
        connect(widget, &hxXYZWidget::valueChanged, this, [this, name](double x, double y, double z) {
            log(QStringLiteral("%1: (%2, %3, %4)").arg(name).arg(x).arg(y).arg(z));
        });
        connect(widget, &hxXYZWidget::xyzEditingBegin, this,
                [this, name] { log(name + QStringLiteral(": edit begins")); });
        connect(widget, &hxXYZWidget::xyzEditingFinished, this,
                [this, name] { log(name + QStringLiteral(": edit finished")); });
    }

    void watch(hxDoubleWidget *editor)
    {
        const QString name = editor->label();
        connect(editor, &hxDoubleWidget::valueChanged, this,
                [this, name](double value) { log(QStringLiteral("%1 %2").arg(name).arg(value)); });
        connect(editor, &hxDoubleWidget::editingBegin, this,
                [this, name] { log(name + QStringLiteral(" edit begins")); });
        connect(editor, &hxDoubleWidget::editingFinished, this,
                [this, name] { log(name + QStringLiteral(" edit finished")); });
    }

    QListWidget *m_log = nullptr;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Demo demo;
    demo.show();
    return app.exec();
}
