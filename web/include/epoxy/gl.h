// The browser build's GL header: WebGL 2 is OpenGL ES 3.0, whose functions Emscripten links directly, so
// no loader is needed. The GL backend files include the loader's header name; this one stands in for it.
#pragma once
#include <GLES3/gl3.h>

// Desktop GL spells the float depth clear without the suffix.
inline void glClearDepth(double depth) {
    glClearDepthf(static_cast<GLfloat>(depth));
}

// The context's version as major * 10 + minor: an ES 3.0 context is all the browser gives.
inline int epoxy_gl_version() {
    return 30;
}
