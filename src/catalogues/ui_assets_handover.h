// The hand-over of the toolkit's own interface images, text styles, texts and sounds from the
// catalogue records to ui_assets. The content calls it once its start-up content is loaded, and
// empties ui_assets before it is cleared.
#pragma once

class A_Audio;
class A_Font;
class A_Locale;
class A_Ui_Texture;
class Z_Sample;

// A record that is missing leaves its part of ui_assets empty. Images are the start-up flat
// textures of the record's ids (found through texture_lookup).
void hand_over_ui_assets(const A_Ui_Texture* images, const A_Font* styles, const A_Locale* texts,
                         const Z_Sample* hover_generic, const Z_Sample* release_generic);
