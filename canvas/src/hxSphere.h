#ifndef HXSPHERE_H
#define HXSPHERE_H

#include "hxDLObject.h"

class hxProjection;

// A lit sphere around the local origin.
class hxSphere : public hxDLObject
{
  Q_OBJECT

public:
  hxSphere(double radius, int slices, int stacks);

  double getRadius() const { return radius; }
  int getSlices() const { return slices; }
  int getStacks() const { return stacks; }

  // Cuts the sphere into as many slices as its outline needs in the given
  // view of its frame (see hxTessellation), and into half as many stacks:
  // stacks run from pole to pole, half way round, so both steps are the
  // same angle. The cached drawing is compiled anew only when they change.
  void fitToView(const hxProjection& view);

  void glDraw() override;

public slots:
  void setRadius(double radius);
  void setSlices(int slices);
  void setStacks(int stacks);

signals:
  void radiusChanged(double radius);
  void slicesChanged(double slices);
  void stacksChanged(double stacks);

private:
  double radius;
  int slices;
  int stacks;
};

#endif
