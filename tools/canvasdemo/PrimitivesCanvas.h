#ifndef PRIMITIVESCANVAS_H
#define PRIMITIVESCANVAS_H

#include "hxBox.h"
#include "hxCoordinateSystem.h"
#include "hxCylinder.h"
#include "hxGLCanvas.h"
#include "hxRoundedBox.h"
#include "hxSphere.h"

#include <QVector>

// Shows every drawable of the canvas library side by side, to look at
// them and to try the navigation.
class PrimitivesCanvas : public hxGLCanvas
{
  Q_OBJECT

public:
  explicit PrimitivesCanvas(QWidget* parent = nullptr);

  QSize sizeHint() const override;

public slots:
  void setWireframe(bool flag);
  void setUseDisplayLists(bool flag);
  void setShowDottedLines(bool flag);

protected:
  void glDrawScene() override;

private:
  hxCoordinateSystem triad;
  hxSphere sphere;
  hxCylinder cylinder;
  hxCylinder cone;
  hxBox box;
  hxRoundedBox roundedBox;
  QVector<hxDLObject*> drawables;
};

#endif
