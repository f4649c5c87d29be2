#pragma once

// The GL entry points the backend uses, all of them in OpenGL ES 3.0: the desktop loads them
// through libepoxy, the browser and the phone link them from their ES 3.0 libraries.
#if defined(__EMSCRIPTEN__) || defined(__ANDROID__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
