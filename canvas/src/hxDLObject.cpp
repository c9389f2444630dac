#include "hxDLObject.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <GL/gl.h>
#include <GL/glu.h>

hxDLObject::hxDLObject()
  : QObject(nullptr),
    useDL(true),
    dirty(true),
    listPending(true),
    listName(0),
    wireframe(false),
    listHasContext(false),
    gluQuadric(nullptr)
{
}

hxDLObject::~hxDLObject()
{
  deleteList();
  if (gluQuadric)
    gluDeleteQuadric(gluQuadric);
}

GLUquadric* hxDLObject::quadric()
{
  if (!gluQuadric) {
    gluQuadric = gluNewQuadric();
    gluQuadricDrawStyle(gluQuadric, GLU_FILL);
  }
  return gluQuadric;
}

void hxDLObject::setDirtyDLFlag()
{
  dirty = true;
  emit glChanged();
}

void hxDLObject::announceNewDrawing()
{
  setDirtyDLFlag();
  emit changed();
}

void hxDLObject::setUseDLFlag(bool flag)
{
  if (flag == useDL)
    return;
  useDL = flag;
  emit useDLToggled(flag);
  emit glChanged();
  emit changed();
}

void hxDLObject::setWireframeFlag(bool flag)
{
  if (flag == wireframe)
    return;
  wireframe = flag;
  emit wireframeToggled(flag);
  emit glChanged();
  emit changed();
}

void hxDLObject::draw()
{
  // The polygon mode stays outside the list, so switching the wireframe
  // flag costs no recompilation.
  glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);

  if (!useDL) {
    glDraw();
    return;
  }

  forgetListOfLostContext();
  if (!dirty) {
    glCallList(listName);
    return;
  }

  if (listPending) {
    listName = glGenLists(1);
    listContext = QOpenGLContext::currentContext();
    listHasContext = !listContext.isNull();
    listPending = false;
  }
  if (glIsList(listName)) {
    glNewList(listName, GL_COMPILE_AND_EXECUTE);
    glDraw();
    glEndList();
    dirty = false;
  } else {
    // No list to be had: draw in immediate mode from the next call on.
    useDL = false;
  }
}

void hxDLObject::forgetListOfLostContext()
{
  // A widget recreates its context when it moves to another window; the
  // list went with the old context and is built anew in the current one.
  if (!listPending && listHasContext && listContext.isNull()) {
    listPending = true;
    listName = 0;
    listHasContext = false;
    dirty = true;
  }
}

void hxDLObject::deleteList()
{
  if (listPending || listName == 0 || listContext.isNull())
    return;

  QOpenGLContext* current = QOpenGLContext::currentContext();
  if (current && QOpenGLContext::areSharing(current, listContext)) {
    glDeleteLists(listName, 1);
    return;
  }

  // Borrow the list's context for the deletion and give the caller its own
  // context back afterwards.
  QSurface* currentSurface = current ? current->surface() : nullptr;
  QOffscreenSurface surface;
  surface.setFormat(listContext->format());
  surface.create();
  if (listContext->makeCurrent(&surface)) {
    glDeleteLists(listName, 1);
    listContext->doneCurrent();
  }
  if (current)
    current->makeCurrent(currentSurface);
}
