/*
 * Builds the modal connecting box: a label above a centred Cancel button.
 */
#include "hxNVMessageDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

hxNVMessageDialog::hxNVMessageDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setWindowTitle(tr("Connecting to Norva..."));
    setModal(true);
    m_label = new QLabel(tr("Connecting to Norva server..."), this);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    // Fixed policy keeps the button at its own width instead of stretching across the layout.
    m_cancelButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_cancelButton, 0, Qt::AlignHCenter);

    connect(m_cancelButton, &QPushButton::clicked, this, &hxNVMessageDialog::reject);

    // Fits the contents once, then fixes that size.
    adjustSize();
    setFixedSize(size());
}
