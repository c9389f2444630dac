#ifndef CLXABOUTBOX_H
#define CLXABOUTBOX_H

#include <QDialog>

class QUrl;
class Ui_clxAboutBox;

// The About box: the maker's logo, the program's name, version and date, the
// maker's notice and contact lines, and the link to the document that lists
// the open-source software the program uses (license/VELMAR_OSD.pdf next to
// the executable). The main window builds it once and opens it with exec().
class clxAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit clxAboutBox(QWidget* parent = nullptr);
    ~clxAboutBox() override;

protected:
    // Hands the document to the desktop's default opener; true when an
    // opener started. Tests replace it so that no program starts.
    virtual bool openDocument(const QUrl& url);

private slots:
    void processLink(const QString& link);

private:
    Ui_clxAboutBox* ui;
};

#endif // CLXABOUTBOX_H
