// GL program helpers and the renderer's GLSL sources. The sources carry no version line: they are kept
// within what both GLSL 3.30 core and GLSL ES 3.00 offer, and BuildProgram puts the context's version (and
// the precision ES needs) in front.
#pragma once
#include <string>

namespace engine::gl {

// What BuildProgram puts before each source: "#version 330 core", or for WebGL 2 "#version 300 es" and
// the default precisions.
extern const char* const kVersionHeader;

// Compiles and links; 0 on failure with the compiler's log in error. A prefix goes between the version line
// and the source (defines, an invariant position).
unsigned int BuildProgram(const char* vertexSource, const char* fragmentSource, std::string* error,
                          const char* vertexPrefix = "", const char* fragmentPrefix = "");

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kQuadVertex;
extern const char* const kQuadFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kCanvasVertex;
extern const char* const kCanvasFragment;

}  // namespace engine::gl
