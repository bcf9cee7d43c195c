// What the menu scenes read of the content: the language, text-style, interface-image and sound
// records, each null while the content has not loaded it (a scene then builds nothing of it), and
// the pictures they load themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/z_point.h"

class A_Audio;
class A_Font;
class A_Locale;
class A_Ui_Texture;
class Z_Button;
class Z_Atom;
class Z_Flat_Texture;
class Z_Ui_Item;

const A_Locale* menu_texts();
const A_Font* menu_styles();
const A_Ui_Texture* menu_images();
const A_Audio* menu_sounds();
// Every loaded record of the type or of a type derived from it, in load order.
std::vector<Z_Atom*> loaded_atoms_of(int32_t type);
// One interface text of the current language; empty while the language record is missing.
const std::string& menu_text(std::string A_Locale::*member);

// The shared start-up texture of an image of the flat kind, or null.
const Z_Flat_Texture* menu_flat_image(int32_t id);
// A picture at its file size; null when the path is empty or the loader refused it (it logs).
std::unique_ptr<Z_Flat_Texture> load_plain_picture(const std::string& path);
// A full-screen picture for a display, which it fills in height keeping its aspect, centred.
// Taller than the display, it is reduced while it is decoded, to the columns the display shows:
// `reduced` is set and it is drawn at its own size at (x, 0). Otherwise, or when the fast decoder
// does not take the file, it is loaded whole, to be drawn scaled by display height / picture
// height. `size` is the file's either way; the texture is null under the conditions of
// load_plain_picture.
struct Screen_Picture {
  std::unique_ptr<Z_Flat_Texture> texture;
  Z_Point size;
  bool reduced = false;
  int x = 0;
};
Screen_Picture load_screen_picture(const std::string& path, Z_Point display);
// A picture a record names, scaled by the interface scale; null without a log line when the
// record names none, null after the loader's line when it cannot be loaded.
std::unique_ptr<Z_Flat_Texture> load_record_picture(const std::string& path);
// A picture scaled by the interface scale; null under the same conditions.
std::unique_ptr<Z_Flat_Texture> load_scaled_picture(const std::string& path);

// A state of three looks; a look the content lacks is an empty item, so the button still
// switches between its states.
void add_button_state(Z_Button& button, int key, const Z_Flat_Texture* normal, const Z_Flat_Texture* hover,
                      const Z_Flat_Texture* pressed);
// Whether the toolkit has the pictures a scroll bar is built of (content without them shows the
// lists without their bars).
bool scrollbar_pictures();
// A length of a menu's layout at the interface scale, truncated toward zero.
int scaled_length(float length, float scale);
// The item centred on its origin, both ways.
std::unique_ptr<Z_Ui_Item> centre_item(std::unique_ptr<Z_Ui_Item> item);
// A picture drawn scaled by the factor both ways, centred on the point.
std::unique_ptr<Z_Ui_Item> make_centred_picture(Z_Point centre, std::unique_ptr<Z_Flat_Texture> picture, float scale);
