/*
 * Runs a live stream check in a modal dialog. While shown, it feeds datagrams into one
 * hxStreamCheck, either through the viewer's connection or through its own listener, and a timer
 * turns what has gathered into figures, report text and a histogram. Showing the dialog and any
 * connection change both go through restart, so one check never spans two sources. Hiding the
 * dialog and destroying it both stop listening. The report that is shown, saved and returned by
 * reportText is built from m_figures as taken at the last refresh.
 */
#include "clxCheckDialog.h"

#include "hxNVConnectionDialog.h"
#include "hxNorva.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <qwt_plot.h>
#include <qwt_plot_histogram.h>
#include <qwt_samples.h>

#include <algorithm>

clxCheckDialog::clxCheckDialog(hxNorva* norva, QWidget* parent)
    : QDialog(parent)
    , m_norva(norva)
    , m_sourceLabel(new QLabel(this))
    , m_report(new QPlainTextEdit(this))
    , m_plot(new QwtPlot(this))
    , m_histogram(new QwtPlotHistogram(tr("Arrival intervals")))
    , m_timer(new QTimer(this))
{
    setWindowTitle(tr("Check installation"));
    setModal(true);
    m_sourceLabel->setWordWrap(true);
    m_report->setReadOnly(true);
    m_report->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_report->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_report->setMinimumSize(760, 280);
    m_plot->setAxisTitle(QwtPlot::xBottom, tr("Arrival interval (ms)"));
    m_plot->setAxisTitle(QwtPlot::yLeft, tr("Datagrams"));
    m_plot->setMinimumHeight(180);
    m_histogram->setStyle(QwtPlotHistogram::Columns);
    m_histogram->attach(m_plot);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* save = buttons->addButton(tr("&Save..."), QDialogButtonBox::ActionRole);
    QPushButton* again = buttons->addButton(tr("&Restart"), QDialogButtonBox::ResetRole);
    save->setObjectName(QStringLiteral("saveButton"));
    again->setObjectName(QStringLiteral("restartButton"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &clxCheckDialog::saveAs);
    connect(again, &QPushButton::clicked, this, &clxCheckDialog::restart);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_sourceLabel);
    layout->addWidget(m_report, 1);
    layout->addWidget(m_plot);
    layout->addWidget(buttons);

    // Only startListening starts this timer and stopListening stops it, so refresh runs on its own
    // only while a source is open.
    m_timer->setInterval(refreshMs);
    connect(m_timer, &QTimer::timeout, this, &clxCheckDialog::refresh);
    // The viewer going online or offline changes where the datagrams can be
    // had; a check across both would mix two streams.
    connect(m_norva, &hxNorva::connected, this, [this] {
        // A hidden dialog is left alone: showEvent restarts it anyway when it opens.
        if (isVisible())
            restart();
    });
    connect(m_norva, &hxNorva::disconnected, this, [this] {
        if (isVisible())
            restart();
    });
}

clxCheckDialog::~clxCheckDialog()
{
    stopListening();
}

void clxCheckDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Every opening starts from empty figures.
    restart();
}

void clxCheckDialog::hideEvent(QHideEvent* event)
{
    stopListening();
    QDialog::hideEvent(event);
}

void clxCheckDialog::restart()
{
    // Listening stops before the check is cleared, so nothing from the old source can land in the
    // fresh check; the immediate refresh shows the new source and an empty report without waiting
    // a timer period.
    stopListening();
    m_check.clear();
    startListening();
    refresh();
}

void clxCheckDialog::startListening()
{
    const int port = m_norva->getConnectionDialog()->getDataPort();
    // While offline or playing back, the viewer is not receiving on the port, so the dialog opens
    // it itself; both branches use the port from the connection dialog.
    if (m_norva->isConnected() && !m_norva->isPlayingBack()) {
        // The viewer keeps a pointer to m_viewerInbox until stopListening resets it, which the
        // destructor also calls.
        m_norva->setDatagramInbox(&m_viewerInbox);
        m_throughViewer = true;
        m_source = tr("Listening along on the viewer's data port %1.").arg(port);
    } else {
        QString error;
        if (m_listener.open(port, &error))
            m_source = tr("Listening on data port %1.").arg(m_listener.port());
        else
            m_source = tr("Not listening: %1.").arg(error);
    }
    m_sourceLabel->setText(m_source);
    m_timer->start();
}

void clxCheckDialog::stopListening()
{
    m_timer->stop();
    if (m_throughViewer) {
        m_norva->setDatagramInbox(nullptr);
        m_throughViewer = false;
    }
    // Closed on every stop, whichever branch startListening took.
    m_listener.close();
    // What arrived belongs to the check that has ended.
    hxStreamCheck discarded;
    // Both inboxes are drained into a throwaway check, so the next check starts with nothing left
    // over.
    m_viewerInbox.takeInto(discarded);
    m_listener.inbox().takeInto(discarded);
}

void clxCheckDialog::refresh()
{
    // At most one source is open at a time, so draining both inboxes takes only what that source
    // delivered since the last tick.
    m_viewerInbox.takeInto(m_check);
    m_listener.inbox().takeInto(m_check);
    m_figures = m_check.figures();
    // A user reading further down keeps the place.
    const int scrolled = m_report->verticalScrollBar()->value();
    // The scroll position is kept across setPlainText, which would otherwise move it back to the
    // top.
    m_report->setPlainText(m_figures.datagrams > 0 ? hxStreamCheck::toText(m_figures) : tr("No datagram yet."));
    m_report->verticalScrollBar()->setValue(scrolled);
    showHistogram();
}

void clxCheckDialog::showHistogram()
{
    const std::vector<double>& intervals = m_check.intervalsMs();
    // Three frame periods hold every sound interval; longer ones gather in
    // the last bin.
    const double period = m_figures.serverRateHz > 0.0 ? 1000.0 / m_figures.serverRateHz : m_figures.intervalMs.mean;
    const double top = period > 0.0 ? 3.0 * period : 1.0;
    const double width = top / histogramBins;
    QVector<double> counts(histogramBins, 0.0);
    for (double interval : intervals)
        counts[std::clamp(int(interval / width), 0, histogramBins - 1)] += 1.0;
    QVector<QwtIntervalSample> samples;
    for (int bin = 0; bin < histogramBins; ++bin)
        samples.append(QwtIntervalSample(counts.at(bin), bin * width, (bin + 1) * width));
    m_histogram->setSamples(samples);
    m_plot->replot();
}

QString clxCheckDialog::reportText() const
{
    if (m_figures.datagrams == 0)
        return m_source + QLatin1Char('\n') + tr("No datagram arrived.") + QLatin1Char('\n');
    return m_source + QLatin1Char('\n') + hxStreamCheck::toText(m_figures);
}

bool clxCheckDialog::saveReport(const QString& path, QString* error) const
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file at the path as it was. error must not be null.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(reportText().toUtf8()) < 0 || !file.commit()) {
        *error = tr("%1 cannot be written: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

void clxCheckDialog::saveAs()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Save check report"),
                                                      QStringLiteral("chirolux-check.txt"), tr("Text files (*.txt)"));
    // An empty path means the user cancelled the file dialog.
    if (path.isEmpty())
        return;
    QString error;
    if (!saveReport(path, &error))
        QMessageBox::warning(this, tr("Save check report"), error);
}
