#include "clxAboutBox.h"
#include "ui_clxAboutBox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace {

// The disclosure document, relative to the program's directory.
const char* const disclosureDocument = "license/VELMAR_OSD.pdf";

} // namespace

clxAboutBox::clxAboutBox(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_clxAboutBox)
{
    ui->setupUi(this);

    ui->label_chirolux->setText(QStringLiteral("%1<br>v%2.%3.%4 %5<br>%6")
                                    .arg(QStringLiteral("Chirolux"))
                                    .arg(1)
                                    .arg(2)
                                    .arg(2)
                                    .arg(QString())
                                    .arg(QStringLiteral("2017-01-12")));

    ui->label_copyrights->setText(
        tr("&copy; 2011-2017 Velmar. All rights reserved.")
        + QStringLiteral("<br>") + tr("Phone: +1 555 0100")
        + QStringLiteral("<br>")
        + QStringLiteral("<a href=\"https://www.velmar.example/\">www.velmar.example</a>"));
    ui->label_copyrights->setOpenExternalLinks(true);

    // A link made from the local file names the document correctly wherever
    // the program lives, spaces and other special characters included.
    const QString document = QCoreApplication::applicationDirPath() + QLatin1Char('/')
                             + QLatin1String(disclosureDocument);
    const QString link = QUrl::fromLocalFile(document).toString(QUrl::FullyEncoded);
    ui->label_osd->setText(
        tr("This product uses third-party <a href=\"%1\">Open-Source software</a>.")
            .arg(link.toHtmlEscaped()));
    ui->label_osd->setOpenExternalLinks(false);
    connect(ui->label_osd, &QLabel::linkActivated, this, &clxAboutBox::processLink);
}

clxAboutBox::~clxAboutBox()
{
    delete ui;
}

bool clxAboutBox::openDocument(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

void clxAboutBox::processLink(const QString& link)
{
    const QUrl url(link, QUrl::TolerantMode);
    // The desktop only reports whether an opener started, not whether it
    // found the document, so a missing file is caught before asking it.
    const bool missing = url.isLocalFile() && !QFileInfo(url.toLocalFile()).isFile();
    if (missing || !openDocument(url)) {
        QMessageBox::warning(this, tr("Error"),
                             tr("Failed to open ") + url.toString()
                                 + tr(" Do you have a PDF reader installed?"),
                             QMessageBox::Ok);
    }
}
