#ifndef HXCOORDINATESYSTEM_H
#define HXCOORDINATESYSTEM_H

#include "hxDLObject.h"

// An axis triad: red, green and blue arrows along x, y and z, each a shaft
// of the axes length with a cone on top, optionally with stippled lines
// through the origin along the three axes.
class hxCoordinateSystem : public hxDLObject
{
  Q_OBJECT

public:
  hxCoordinateSystem(double axesLength, double colorFactor, bool showDottedLinesFlag,
                     double dottedLinesFactor);

  double getAxesLength() const { return axesLength; }
  double getColorFactor() const { return colorFactor; }
  bool getShowDottedLinesFlag() const { return showDottedLines; }
  double getDottedLinesFactor() const { return dottedLinesFactor; }

  void glDraw() override;
  // Leaves the colour material as the caller had it.
  void draw() override;

public slots:
  void setAxesLength(double length);
  void setColorFactor(double factor);
  void setShowDottedLinesFlag(bool flag);
  void setDottedLinesFactor(double factor);
  void setDottedLinesAttributes(bool showDottedLinesFlag, double dottedLinesFactor);

signals:
  void axesLengthChanged(double length);
  void colorFactorChanged(double factor);
  void dottedLinesToggled(bool flag);
  void dottedLinesFactorChanged(double factor);

private:
  double axesLength;
  double colorFactor;
  bool showDottedLines;
  double dottedLinesFactor;
};

#endif
