// Modal progress box shown while the first datagram from the tracking server
// is awaited after going online. Its Cancel button rejects the dialog, which
// stops the attempt.
#ifndef HXNVMESSAGEDIALOG_H
#define HXNVMESSAGEDIALOG_H

#include <QDialog>

class QLabel;
class QPushButton;

class hxNVMessageDialog : public QDialog
{
    Q_OBJECT

public:
    explicit hxNVMessageDialog(QWidget* parent = nullptr);

private:
    QLabel* m_label;
    QPushButton* m_cancelButton;
};

#endif // HXNVMESSAGEDIALOG_H
