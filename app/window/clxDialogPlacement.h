#ifndef CLXDIALOGPLACEMENT_H
#define CLXDIALOGPLACEMENT_H

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

class QDomDocument;
class QDomElement;
class QWidget;

// Opens a non-modal dialog beside a view rather than over its middle, where
// the user watches what the dialog controls: outside the view when the
// screen has room, else in a corner of the view. Once the user has moved the
// dialog it opens where it was left, kept on the screen; that place is
// stored in the preferences file under an element of its own, so a file
// without it opens the dialog beside the view.
class clxDialogPlacement : public QObject
{
    Q_OBJECT

public:
    // Follows the dialog's showing and hiding; a child of the dialog.
    clxDialogPlacement(QWidget* dialog, QWidget* view, const QString& tag);

    // The part of a view that a dialog opened beside it keeps clear of: its
    // middle third each way.
    static QRect centralPart(const QRect& view);

    // Appends the element with the place the user chose, when there is one.
    void writeXMLSettings(QDomDocument& document, QDomElement& parent) const;
    // Takes the place from the element; false for any other element.
    bool readXMLSettings(const QDomElement& element);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    QPoint besideView(const QSize& size, const QRect& screen) const;
    // Where the user has put the dialog, if it stands elsewhere than where
    // it was last opened.
    bool movedByUser(QPoint* where) const;

    QWidget* dialog;
    QWidget* view;
    const QString tag;
    QPoint openedAt;
    bool userPlaced = false;
    QPoint userPlace;
};

#endif // CLXDIALOGPLACEMENT_H
