#ifndef HXCYLINDER_H
#define HXCYLINDER_H

#include "hxDLObject.h"

class hxProjection;

// A lit open tube along the local z axis, from the base radius at z = 0 to
// the top radius at z = length; a top radius of 0 makes it a cone.
class hxCylinder : public hxDLObject
{
  Q_OBJECT

public:
  hxCylinder(double baseRadius, double topRadius, double length, int slices, int stacks);

  double getBaseRadius() const { return baseRadius; }
  double getTopRadius() const { return topRadius; }
  double getLength() const { return length; }
  int getSlices() const { return slices; }
  int getStacks() const { return stacks; }

  // Cuts the tube into as many slices as the outline of its wider end
  // needs in the given view of its frame (see hxTessellation); the stacks
  // stay. The cached drawing is compiled anew only when the slices change.
  void fitToView(const hxProjection& view);

  void glDraw() override;

public slots:
  void setBaseRadius(double radius);
  void setTopRadius(double radius);
  void setLength(double length);
  void setSlices(int slices);
  void setStacks(int stacks);

signals:
  void baseRadiusChanged(double radius);
  void topRadiusChanged(double radius);
  void lengthChanged(double length);
  void slicesChanged(double slices);
  void stacksChanged(double stacks);

private:
  double baseRadius;
  double topRadius;
  double length;
  int slices;
  int stacks;
};

#endif
