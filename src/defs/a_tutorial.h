// Tutorial pages: one page of the adviser's tutorial list (title, headings, paragraphs, pictures),
// with the introductory mission from which it is new and the trigger that shows it. Read once at
// start-up from the installation's plain file.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/z_atom.h"

class A_Tutorial : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_tutorial;
  static constexpr const char* picture_folder = "../../data/general/resources/tutorial/";

  A_Tutorial(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Tutorial() override;
  bool load(Z_Lua& lua) override;
  bool post_link() override;

  // {element, value} in page order: "h1"-"h3" texts and "im" picture paths.
  std::vector<std::pair<std::string, std::string>> elements_;
  // The page's title in the player's language (the record's full name is Z_Atom::name_).
  std::string title_;
  int32_t first_appearance_ = 0;
  std::string appearance_condition_ = "none";
};
