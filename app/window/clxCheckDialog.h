// The installation check in the window: the same figures and verdicts as
// `chirolux --check`, updated live while the dialog is open, with a
// histogram of the arrival intervals, and the report saved as text.
//
// Where the datagrams come from: while the viewer is live, the port is its
// own, so the dialog listens along through the tracking facade (the viewer
// keeps receiving); otherwise it opens the data port itself, as going online
// would, and closes it again when the dialog closes. The dialog is modal,
// so the viewer cannot go online over a port it holds.
#ifndef CLXCHECKDIALOG_H
#define CLXCHECKDIALOG_H

#include "hxDatagramInbox.h"
#include "hxStreamCheck.h"
#include "hxStreamListener.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QTimer;
class QwtPlot;
class QwtPlotHistogram;
class hxNorva;

class clxCheckDialog : public QDialog
{
    Q_OBJECT

public:
    // How often the figures are brought up to date.
    static constexpr int refreshMs = 500;
    // Bins of the interval histogram, over three frame periods.
    static constexpr int histogramBins = 30;

    explicit clxCheckDialog(hxNorva* norva, QWidget* parent = nullptr);
    ~clxCheckDialog() override;

    // The report as shown, and as saved: where it listened, the figures with
    // their verdicts.
    QString reportText() const;
    const hxStreamCheck::Figures& figures() const { return m_figures; }
    // Listening through the viewer's connection rather than on its own.
    bool listensThroughViewer() const { return m_throughViewer; }
    // False, with the reason in `error`, when the file cannot be written.
    bool saveReport(const QString& path, QString* error) const;

public slots:
    // Starts over: forgets the figures and listens afresh.
    void restart();
    // Takes what arrived and shows the figures.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void saveAs();

private:
    void startListening();
    void stopListening();
    void showHistogram();

    hxNorva* m_norva;
    hxStreamListener m_listener;
    hxDatagramInbox m_viewerInbox;
    bool m_throughViewer = false;
    QString m_source;
    hxStreamCheck m_check;
    hxStreamCheck::Figures m_figures;

    QLabel* m_sourceLabel;
    QPlainTextEdit* m_report;
    QwtPlot* m_plot;
    QwtPlotHistogram* m_histogram;
    QTimer* m_timer;
};

#endif // CLXCHECKDIALOG_H
