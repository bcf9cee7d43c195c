// The content a building window reads, made small for its tests: a language with a decimal comma,
// one font for every text style the windows use (colours told apart by their red), and plain
// pictures of chosen sizes for the interface images the tests measure.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "catalogues/catalogue_tables.h"
#include "media/z_masque_var.h"
#include "media/z_texture.h"
#include "sets/game_data.h"

// Gives a Game_Data just enough content for a building window to be built and measured. install
// adds three records to the atom system, fills them with texts, a font and image indices, and
// points the game data at them as its last step. uninstall clears those pointers and cuts the
// texture and animation lists back to the lengths noted before install appended to them. The game
// data is only borrowed, so uninstall has to run while it is still alive.
class Window_Content {
 public:
  struct Picture {
    int32_t A_Ui_Texture::*member;
    Z_Point size;
  };

  // Installs the records into the content; the pictures get memory bitmaps of their sizes.
  void install(Game_Data& data, Z_Atom_System& system, const std::vector<Picture>& pictures) {
    // A failed ASSERT returns from install alone, not from the test that called it, so the caller
    // goes on unless it checks for a fatal failure itself.
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_font_addon());
    ASSERT_TRUE(al_init_ttf_addon());
    // Memory bitmaps can be created with no display open. The flag stays in force on this thread
    // for bitmaps made after install too.
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    data_ = &data;
    ASSERT_TRUE(system.add_atom<A_Locale>("window_texts"));
    ASSERT_TRUE(system.add_atom<A_Font>("window_styles"));
    ASSERT_TRUE(system.add_atom<A_Ui_Texture>("window_images"));
    texts_ = static_cast<A_Locale*>(system.find_atom("window_texts"));
    styles_ = static_cast<A_Font*>(system.find_atom("window_styles"));
    images_ = static_cast<A_Ui_Texture*>(system.find_atom("window_images"));
    texts_->format_decimal_separator = ",";
    texts_->house_max_level_reached = "Top level";
    font_ = al_load_font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 14, 0);
    ASSERT_NE(font_, nullptr);
    // Pointers to members let one loop fill the listed styles. A style missing from the list gets
    // no font here, so a window that starts to use another one needs it added.
    for (Z_Font_Style A_Font::*style :
         {&A_Font::popup_title, &A_Font::house_curr_occupants, &A_Font::house_curr_occupants_max,
          &A_Font::house_next_occupants, &A_Font::house_goods, &A_Font::house_pollution, &A_Font::ware_all,
          &A_Font::wapo_stock, &A_Font::wapo_max, &A_Font::wapo_header, &A_Font::shrine_stock,
          &A_Font::shrine_max, &A_Font::card_employees_current, &A_Font::card_employees_max}) {
      Z_Font_Style& s = styles_->*style;
      s.font_ = font_;
      s.colors_ = {al_map_rgb(10, 0, 0), al_map_rgb(20, 0, 0), al_map_rgb(30, 0, 0)};
    }
    saved_flat_ = data.flat_textures_.size();
    for (const Picture& p : pictures) {
      auto texture = std::make_unique<Z_Flat_Texture>();
      texture->bitmap_ = al_create_bitmap(p.size.x, p.size.y);
      // The index is the list's length before the push, so it names the texture about to be
      // appended: with 5 textures held and two pictures, they get 5 and 6, and the blank one gets
      // 7.
      images_->*p.member = static_cast<int32_t>(data.flat_textures_.size());
      data.flat_textures_.push_back(std::move(texture));
    }
    // Every other image names an empty picture, or an animation without frames.
    const auto blank = static_cast<int32_t>(data.flat_textures_.size());
    data.flat_textures_.push_back(std::make_unique<Z_Flat_Texture>());
    saved_masques_ = data.ui_masques_.size();
    const auto still = static_cast<int32_t>(saved_masques_);
    data.ui_masques_.push_back(Ui_Masque{});
    // A picture's member is recognised by its address, since its value is just an index, and keeps
    // what it was given above. Members that are not int32_t are left alone. The row's kind decides
    // which list the index must point into: the animations for a masque, the flat textures
    // otherwise.
    images_->for_each_image([&](int row, auto& member) {
      if constexpr (std::is_same_v<std::decay_t<decltype(member)>, int32_t>) {
        bool set = false;
        for (const Picture& p : pictures) set = set || &(images_->*p.member) == &member;
        if (set) return;
        const auto kind = catalogue::ui_texture_rows[static_cast<size_t>(row)].kind;
        member = kind == catalogue::Ui_Texture_Kind::masque ? still : blank;
      }
    });
    data.locale_ = texts_;
    data.font_atom_ = styles_;
    data.ui_texture_atom_ = images_;
  }

  void uninstall() {
    // Makes a second call, or one without an install before it, do nothing.
    if (!data_) return;
    data_->locale_ = nullptr;
    data_->font_atom_ = nullptr;
    data_->ui_texture_atom_ = nullptr;
    data_->flat_textures_.resize(saved_flat_);
    data_->ui_masques_.resize(saved_masques_);
    if (font_) al_destroy_font(font_);
    font_ = nullptr;
    data_ = nullptr;
  }

  Game_Data* data_ = nullptr;
  A_Locale* texts_ = nullptr;
  A_Font* styles_ = nullptr;
  A_Ui_Texture* images_ = nullptr;
  ALLEGRO_FONT* font_ = nullptr;
  size_t saved_flat_ = 0;
  size_t saved_masques_ = 0;
};
