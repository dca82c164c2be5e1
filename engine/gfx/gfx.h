// Everything game code needs from the render data, in one include (no GPU behind any of it).
#pragma once
#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particle_emitter.h"
#include "engine/gfx/render_settings.h"
#include "engine/gfx/render_world.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/text_label_3d.h"
