#ifndef HXROUNDEDBOX_H
#define HXROUNDEDBOX_H

#include "hxDLObject.h"

// A lit slab centred on the local origin: flat top and bottom of width
// (along x) by length (along z), thickness height (along y), and its four
// sides rounded with half the height as radius. Its outer extent is therefore
// (width + height) x height x (length + height).
class hxRoundedBox : public hxDLObject
{
  Q_OBJECT

public:
  hxRoundedBox(double width, double height, double length, int slices, int stacks);

  double getWidth() const { return width; }
  double getHeight() const { return height; }
  double getLength() const { return length; }
  int getSlices() const { return slices; }
  int getStacks() const { return stacks; }

  void glDraw() override;

public slots:
  void setWidth(double width);
  void setHeight(double height);
  void setLength(double length);
  void setSize(double width, double height, double length);
  void setSlices(int slices);
  void setStacks(int stacks);

signals:
  void widthChanged(double width);
  void heightChanged(double height);
  void lengthChanged(double length);
  void slicesChanged(double slices);
  void stacksChanged(double stacks);

private:
  double width;
  double height;
  double length;
  int slices;
  int stacks;
};

#endif
