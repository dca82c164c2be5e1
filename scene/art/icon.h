// The game's icon: the default cart, loaded with gold, on a rounded sky-blue tile, made from the same
// meshes and colours as the cart in play. Drawn on the CPU, as pixels (the window's icon, the installed
// PNGs) or as an SVG of the same triangles (the scalable icon).
#pragma once
#include <string>
#include <vector>

namespace scene::icon {

// size x size RGBA pixels, rows from the top; transparent outside the tile. Empty for a size below 1.
std::vector<unsigned char> Pixels(int size);

// The scalable icon: the tile and the cart's lit faces as polygons, far to near.
std::string Svg();

}  // namespace scene::icon
