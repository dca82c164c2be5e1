// Procedural meshes of the mine: track, crossing-rail parts, scenery, wagon pieces, coins, bombs, the
// juggernaut and effects. Each is built on first use and kept (per colour pair for the coloured ones), so a
// spawn asking for one copies a pointer; every renderer using it shares it.
// Dimensions are world units; wagons face +z, their width along x.
#pragma once
#include "engine/gfx/mesh.h"

namespace scene::shapes {

engine::MeshPtr TrackPiece();       // 5.2 long along z: sleepers and two steel rails
engine::MeshPtr CrossingSegment();  // 4 long along x: sleepers across z and two rails along x
engine::MeshPtr Stone();
engine::MeshPtr Column();
engine::MeshPtr Ground();  // a wide earth slab with darker furrows, top at y 0
engine::MeshPtr WagonTub(const engine::Color& body, const engine::Color& trim);
engine::MeshPtr WagonFront(const engine::Color& trim);
engine::MeshPtr Wheel();
engine::MeshPtr Bomb();
engine::MeshPtr Coin();
engine::MeshPtr CoinPile();
// The juggernaut's hull keeps the outer shell (and so the collider made from its bounds) of the first
// design; everything it carries sits inside that shell.
engine::MeshPtr JuggernautHull();
engine::MeshPtr JuggernautSpikes();
engine::MeshPtr JuggernautBeacon();  // a lamp on a base; its colour comes from its material
engine::MeshPtr BoosterFlame();
engine::MeshPtr BoosterCap();
engine::MeshPtr SkidQuad();  // 1 x 1 flat on the ground (XZ)
engine::MeshPtr Turntable();

}  // namespace scene::shapes
