#include "companion/opengl/KavelyOpenGLDrawing.h"

// The companion figure's module: the program opens this library when it first makes a 3-D figure
// and takes each figure's drawing from here.
extern "C" __attribute__((visibility("default"))) kavel::KavelyFigureDrawing* kavelFigureDrawing()
{
    return new kavel::KavelyOpenGLDrawing();
}
