#ifndef HXBOX_H
#define HXBOX_H

#include "hxDLObject.h"

// A lit box centred on the local origin, width along x, height along y and
// length along z. Its faces carry texture coordinates for a caller that
// binds a texture.
class hxBox : public hxDLObject
{
  Q_OBJECT

public:
  hxBox(double width, double height, double length);

  double getWidth() const { return width; }
  double getHeight() const { return height; }
  double getLength() const { return length; }

  void glDraw() override;

public slots:
  void setWidth(double width);
  void setHeight(double height);
  void setLength(double length);
  void setSize(double width, double height, double length);

signals:
  void widthChanged(double width);
  void heightChanged(double height);
  void lengthChanged(double length);

private:
  double width;
  double height;
  double length;
};

#endif
