// GL program helpers and the renderer's GLSL sources (GLSL 3.30 core kept within what ES 3.00 offers, so
// a phone port changes only the version line).
#pragma once
#include <string>

namespace engine::gl {

// Compiles and links; 0 on failure with the compiler's log in error.
unsigned int BuildProgram(const char* vertexSource, const char* fragmentSource, std::string* error);

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kQuadVertex;
extern const char* const kQuadFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kCanvasVertex;
extern const char* const kCanvasFragment;

}  // namespace engine::gl
