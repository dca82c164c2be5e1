// The shop cards' pictures: each skin's model drawn on the CPU from the pieces its template builds, seen
// from the front right and above like the preview, on a soft shadow. Promised to the picture atlas when
// the shop is built and made once, when first drawn or in the renderer's spare time.
#pragma once
#include <string>

#include "engine/gfx/picture_atlas.h"

namespace scene::ui {

// Size of a card's picture in pixels: the card's picture area on the 1080-wide canvas.
inline constexpr int kSkinPictureWidth = 236;
inline constexpr int kSkinPictureHeight = 132;

// The picture's name in the atlas and the sprite id that shows it.
std::string SkinPictureName(int skin);
std::string SkinPictureSprite(int skin);

// The picture of a skin (empty pixels outside 0 to kSkinCount - 1). Every skin is drawn at the same
// scale and place, so the carts line up from card to card.
engine::Picture SkinPicture(int skin, int width, int height);

// Promises one picture per skin to PictureAtlas::Main() (once per process).
void PromiseSkinPictures();

}  // namespace scene::ui
