#ifndef HXDLOBJECT_H
#define HXDLOBJECT_H

#include "hxVector.h"

#include <QObject>
#include <QPointer>

#include <cmath>

class QOpenGLContext;
struct GLUquadric;

// Base of the drawables: an object that draws itself in its own local frame
// and caches that drawing in an OpenGL display list until one of its
// parameters changes. Subclasses put their immediate-mode drawing into
// glDraw(); callers always use draw().
class hxDLObject : public QObject
{
  Q_OBJECT

public:
  hxDLObject();
  ~hxDLObject() override;

  // The immediate-mode drawing of the subclass.
  virtual void glDraw() = 0;
  // The cached drawing: compiles the list on first use and after a change,
  // calls it otherwise.
  virtual void draw();

  void setDirtyDLFlag();
  bool getUseDLFlag() const { return useDL; }
  bool getWireframeFlag() const { return wireframe; }

public slots:
  void setUseDLFlag(bool flag);
  void setWireframeFlag(bool flag);

signals:
  void changed();
  void glChanged();
  void useDLToggled(bool flag);
  void wireframeToggled(bool flag);

protected:
  // The change rule shared by every parameter setter: a double changes when
  // it moves by the library tolerance or more, other types when they differ.
  // On a change the value is stored and the parameter's own signal emitted;
  // storeParameter leaves glChanged()/changed() to the caller, so that a
  // setter of several parameters announces the new drawing once.
  template <class Object, typename Value, typename SignalArgument>
  bool storeParameter(Value& member, Value value, void (Object::*signal)(SignalArgument))
  {
    if (!differs(member, value))
      return false;
    member = value;
    emit (static_cast<Object*>(this)->*signal)(SignalArgument(value));
    return true;
  }

  template <class Object, typename Value, typename SignalArgument>
  void setParameter(Value& member, Value value, void (Object::*signal)(SignalArgument))
  {
    if (storeParameter(member, value, signal))
      announceNewDrawing();
  }

  // Marks the list dirty (emitting glChanged()) and emits changed().
  void announceNewDrawing();

  // The GLU quadric of this drawable, filled; made on first use and kept,
  // since drawables that skip their list draw every frame.
  GLUquadric* quadric();

  static bool differs(double stored, double value) { return std::fabs(value - stored) >= hxTolerance; }
  static bool differs(int stored, int value) { return stored != value; }
  static bool differs(bool stored, bool value) { return stored != value; }

private:
  void forgetListOfLostContext();
  void deleteList();

  bool useDL;
  bool dirty;
  bool listPending;
  unsigned int listName;
  bool wireframe;

  // The context the list was compiled in: lists die with their context, and
  // deleting one needs that context current.
  QPointer<QOpenGLContext> listContext;
  bool listHasContext;

  GLUquadric* gluQuadric;
};

#endif
