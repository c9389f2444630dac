// A small viewer of the canvas library's drawables: look at them, switch
// them to wireframe or immediate mode, and navigate the view.

#include "PrimitivesCanvas.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
  hxGLCanvas::setDefaultFormat();
  QApplication app(argc, argv);

  // The window owns every widget and layout created below, so they are destroyed with it when main
  // returns.
  QWidget window;
  window.setWindowTitle(QStringLiteral("Canvas demo"));
  auto* canvas = new PrimitivesCanvas(&window);
  // The canvas starts with the origin coordinate system shown, matching the checked box below.
  canvas->setShowOriginCSFlag(true);

  auto* wireframe = new QCheckBox(QStringLiteral("Wireframe"), &window);
  auto* displayLists = new QCheckBox(QStringLiteral("Display lists"), &window);
  // The checked boxes mirror the canvas's starting state; setChecked runs before connect, so it
  // calls no slot.
  displayLists->setChecked(true);
  auto* worldCS = new QCheckBox(QStringLiteral("Show world CS"), &window);
  worldCS->setChecked(true);
  auto* dottedLines = new QCheckBox(QStringLiteral("Dotted lines"), &window);
  dottedLines->setChecked(true);
  QObject::connect(wireframe, &QCheckBox::toggled, canvas, &PrimitivesCanvas::setWireframe);
  QObject::connect(displayLists, &QCheckBox::toggled, canvas, &PrimitivesCanvas::setUseDisplayLists);
  QObject::connect(worldCS, &QCheckBox::toggled, canvas, &hxGLCanvas::setShowOriginCSFlag);
  QObject::connect(dottedLines, &QCheckBox::toggled, canvas, &PrimitivesCanvas::setShowDottedLines);
  // The dotted-lines box was checked before it was connected, so no slot ran; this call brings the
  // canvas in line with the box.
  canvas->setShowDottedLines(true);

  auto* help = new QLabel(QStringLiteral("Ctrl + left drag: move   Shift + left drag: nearer/farther   "
                                         "Ctrl + right drag: turn   Wheel: nearer/farther"),
                          &window);

  auto* options = new QHBoxLayout;
  // The casts give the braced list a single element type, QWidget*.
  for (QWidget* option : {static_cast<QWidget*>(wireframe), static_cast<QWidget*>(displayLists),
                          static_cast<QWidget*>(worldCS), static_cast<QWidget*>(dottedLines)})
    options->addWidget(option);
  options->addStretch();

  auto* layout = new QVBoxLayout(&window);
  // Stretch factor 1 gives the canvas all the extra height.
  layout->addWidget(canvas, 1);
  layout->addLayout(options);
  layout->addWidget(help);

  window.show();
  return app.exec();
}
