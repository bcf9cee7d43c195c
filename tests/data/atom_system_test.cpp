// The registry: lookups, registration, the link passes, the cut mark, the active list, and the
// exact text of every definition error report.
#include <gtest/gtest.h>

#include "data_test_support.h"

using namespace data_test;

// Checks the registry of records from registration to clearing, and no two tests share a registry.
// Records go in through add_atom, link_atoms resolves the references between them, and the cut
// mark or the active list then picks out part of what is registered. Where the log matters, a
// Log_Capture takes the place of the global console, declared before the registry so that it
// outlives the registry's clearing. T_Thing::post_links is static and shared by the tests, so a
// test that reads it sets it to zero first.
TEST(Atom_System, lookups_are_exact) {
  Registry reg;
  EXPECT_TRUE(reg.add_atom<T_Thing>("base::wheat"));
  EXPECT_NE(reg.find_atom("base::wheat"), nullptr);
  // Case counts in a name, and an unknown name gives null.
  EXPECT_EQ(reg.find_atom("base::Wheat"), nullptr);
  EXPECT_EQ(reg.find_atom("base::nothing"), nullptr);
  // Registering a record does not make it active: the active lookup is filled separately, by
  // set_active_atoms followed by index_active_atoms.
  EXPECT_EQ(reg.find_active_atom("base::wheat"), nullptr);
}

TEST(Atom_System, duplicate_is_reported_and_the_first_stays) {
  Log_Capture log;
  Registry reg;
  EXPECT_TRUE(reg.add_atom<T_Thing>("base::wheat"));
  // The pointer is kept so that the later comparison proves the very same object is still there,
  // not just one with the same name.
  Z_Atom* first = reg.find_atom("base::wheat");
  // The name alone decides what is a duplicate: this record is of another class and is refused all
  // the same.
  EXPECT_FALSE(reg.add_atom<T_Build_All>("base::wheat"));
  EXPECT_EQ(reg.find_atom("base::wheat"), first);
  EXPECT_EQ(reg.atoms_.size(), 1u);
  EXPECT_TRUE(reg.has_load_errors());
  EXPECT_EQ(log.errors(), (std::vector<std::string>{"Cannot load atom [base::wheat], because there is already loaded "
                                                    "atom with the same name."}));
}

// Linking has two passes, and post_link runs only when no record failed in the first. One bad
// reference does not end the first pass, so a single run lists the failures of all the records.
TEST(Atom_System, failed_links_are_all_reported_and_stop_post_link) {
  Log_Capture log;
  Registry reg;
  T_Thing::post_links = 0;
  reg.add_atom<T_Thing>("base::wheat");
  reg.add_atom<T_Pointer>("base::p1");
  reg.add_atom<T_Pointer>("base::p2");
  reg.add_atom<T_Pointer>("base::p3");
  static_cast<T_Pointer*>(reg.find_atom("base::p1"))->other_name_ = "base::nothing";
  // T_Pointer links its reference as compulsory, so an empty name is an error. The wheat record
  // has an empty name too, but T_Thing passes false for that argument and nothing is reported for
  // it.
  static_cast<T_Pointer*>(reg.find_atom("base::p2"))->other_name_ = "";
  static_cast<T_Pointer*>(reg.find_atom("base::p3"))->other_name_ = "base::wheat";

  EXPECT_FALSE(reg.link_atoms());
  // Each failure gives two lines, the cause first and then the record it stopped, in order of
  // registration. Two failing records out of four make four lines.
  EXPECT_EQ(log.errors(), (std::vector<std::string>{
                              "Cannot link non-existing atom [other -> base::nothing] in the atom [base::p1].",
                              "Cannot link atom [base::p1].",
                              "Cannot link empty named atom [other] in the atom [base::p2].",
                              "Cannot link atom [base::p2].",
                          }));
  EXPECT_EQ(T_Thing::post_links, 0);
  // Even wheat and p3, whose own links worked, stay unlinked, because linked_ is set by post_link
  // and that pass was not reached.
  for (auto& a : reg.atoms_) EXPECT_FALSE(a->linked_) << a->name();
  auto* p3 = static_cast<T_Pointer*>(reg.find_atom("base::p3"));
  // What succeeded is not rolled back when the pass fails as a whole: p3 has its pointer, its name
  // is emptied and the target is entered in links_.
  EXPECT_EQ(p3->other_, reg.find_atom("base::wheat"));
  EXPECT_TRUE(p3->other_name_.empty());
  EXPECT_EQ(p3->links_.count(reg.find_atom("base::wheat")), 1u);
}

// A failed pass can be repeated on the same registry once the bad name is corrected.
TEST(Atom_System, link_wrong_type_and_then_a_clean_pass) {
  Log_Capture log;
  Registry reg;
  T_Thing::post_links = 0;
  reg.add_atom<T_Thing>("base::wheat");
  reg.add_atom<T_Pointer>("base::p");
  reg.add_atom<T_Build_All>("base::house");
  auto* p = static_cast<T_Pointer*>(reg.find_atom("base::p"));
  // The house is registered, so the lookup by name succeeds, but it is a T_Build_All where a
  // T_Thing is needed.
  p->other_name_ = "base::house";
  EXPECT_FALSE(reg.link_atoms());
  EXPECT_EQ(log.errors().front(), "Cannot link wrong type atom [other -> base::house] in the atom [base::p].");

  p->other_name_ = "base::wheat";
  // Without this the lines of the first pass would still be there and the check for an empty log
  // would fail.
  log.clear();
  EXPECT_TRUE(reg.link_atoms());
  EXPECT_TRUE(log.errors().empty());
  // Three records are linked but only wheat is a T_Thing, so the counter ends at 1.
  EXPECT_EQ(T_Thing::post_links, 1);
  for (auto& a : reg.atoms_) EXPECT_TRUE(a->linked_);

  // Everything linked: nothing is called again.
  EXPECT_TRUE(reg.link_atoms());
  EXPECT_EQ(T_Thing::post_links, 1);
}

// The mark is a count of records: set after one registration it is 1, and a cut keeps that first
// record and drops the later ones.
TEST(Atom_System, cut_mark_keeps_the_start_up_records) {
  Registry reg;
  reg.add_atom<T_Thing>("startup");
  reg.set_cut_mark();
  EXPECT_EQ(reg.cut_mark_, 1);
  reg.cut_to_mark();  // nothing after the mark: the name map is rebuilt all the same
  EXPECT_EQ(reg.atoms_.size(), 1u);
  EXPECT_NE(reg.find_atom("startup"), nullptr);

  reg.add_atom<T_Thing>("base::a");
  reg.add_atom<T_Thing>("base::b");
  // Set by hand, so that the checks below can show the flag outliving both the cut and the clear.
  reg.load_errors_ = true;
  reg.cut_to_mark();
  EXPECT_EQ(reg.atoms_.size(), 1u);
  EXPECT_EQ(reg.find_atom("base::a"), nullptr);
  EXPECT_NE(reg.find_atom("startup"), nullptr);
  EXPECT_EQ(reg.cut_mark_, 1);

  // Clearing removes the start-up record as well, but leaves the error flag and the mark alone.
  // The mark of 1 is then past the end of an empty list, so records must be registered or the mark
  // set again before the next cut.
  reg.clear();
  EXPECT_TRUE(reg.atoms_.empty());
  EXPECT_TRUE(reg.load_errors_);
  EXPECT_EQ(reg.cut_mark_, 1);
}

TEST(Atom_System, cut_misuse_is_an_internal_error) {
  Registry reg;
  EXPECT_THROW(reg.cut_to_mark(), std::runtime_error);  // no mark
  reg.add_atom<T_Thing>("a");
  reg.set_cut_mark();
  // With one record and a mark of 1 the cut would be allowed, so the active list is the only thing
  // that can stop it here.
  reg.set_active_atoms({reg.find_atom("a")});
  EXPECT_THROW(reg.cut_to_mark(), std::runtime_error);  // atoms active
  // If the record stayed active, the next throw could come from that and would prove nothing about
  // the mark.
  reg.clear_active_atoms();
  reg.cut_mark_ = 5;
  EXPECT_THROW(reg.cut_to_mark(), std::runtime_error);  // mark past the end
}

TEST(Atom_System, active_list_and_active_records_of_a_class) {
  Registry reg;
  reg.add_atom<T_Build_Field>("field");
  reg.add_atom<T_Build_Pasture>("pasture");
  reg.add_atom<T_Build_Market>("market");
  reg.add_atom<T_Thing>("thing");
  // This order differs from the order of registration, so the results below show that the active
  // list's own order is followed.
  reg.set_active_atoms({reg.find_atom("market"), reg.find_atom("thing"), reg.find_atom("field")});
  EXPECT_EQ(reg.find_active_atom("market"), nullptr);  // not indexed yet
  reg.index_active_atoms();
  EXPECT_EQ(reg.find_active_atom("market"), reg.find_atom("market"));
  EXPECT_EQ(reg.find_active_atom("pasture"), nullptr);

  // This record is built directly and never enters the registry or its active list; it only marks
  // what the vector held before the call.
  T_Build_All keep(&reg, "kept", AT_build_all);
  std::vector<T_Build_All*> buildings{&keep};
  // Matches are appended and the vector is not emptied first: one entry before, plus market and
  // field, makes three. The thing is active but no building, and pasture is a building but not
  // active, so neither appears.
  reg.active_atoms_of<T_Build_All>(buildings);
  ASSERT_EQ(buildings.size(), 3u);
  EXPECT_EQ(buildings[0], &keep);
  EXPECT_EQ(buildings[1]->name(), "market");
  EXPECT_EQ(buildings[2]->name(), "field");
  std::vector<T_Build_Agro*> agro;
  // The class is matched through its parents: field counts as T_Build_Agro, while market descends
  // from the shrine type and is left out.
  reg.active_atoms_of<T_Build_Agro>(agro);
  ASSERT_EQ(agro.size(), 1u);
  EXPECT_EQ(agro[0]->name(), "field");

  reg.clear_active_atoms();
  EXPECT_TRUE(reg.active_atoms_.empty());
  EXPECT_EQ(reg.find_active_atom("market"), nullptr);
}

TEST(Atom_System, every_report_has_its_exact_text_and_sets_the_flag) {
  struct Case {
    // The lambdas in the table capture nothing, which is what lets them convert to this plain
    // function pointer.
    void (*report)(Z_Atom_System&);
    const char* text;
  } cases[] = {
      {[](Z_Atom_System& r) { r.report_error("LUA error: x"); }, "LUA error: x"},
      {[](Z_Atom_System& r) { r.error_duplicate_atom("N"); },
       "Cannot load atom [N], because there is already loaded atom with the same name."},
      {[](Z_Atom_System& r) { r.error_load_atom("N"); }, "Cannot load atom [N]."},
      {[](Z_Atom_System& r) { r.error_missing_property("A", "P"); },
       "Missing compulsory property [P] in the atom [A]."},
      {[](Z_Atom_System& r) { r.error_wrong_format("A", "P"); }, "Wrong format of property [P] in the atom [A]."},
      {[](Z_Atom_System& r) { r.error_wrong_range("A", "P"); }, "Wrong range of property [P] in the atom [A]."},
      {[](Z_Atom_System& r) { r.error_create_masque("A", "M"); }, "Cannot create masque [M] in the atom [A]."},
      {[](Z_Atom_System& r) { r.error_create_ui_masque("A", "M"); }, "Cannot create UI masque [M] in the atom [A]."},
      {[](Z_Atom_System& r) { r.error_create_flat_texture("A", "T"); },
       "Cannot create flat texture [T] in the atom [A]."},
      {[](Z_Atom_System& r) { r.error_create_zoom_texture("A", "T"); },
       "Cannot create zoom texture [T] in the atom [A]."},
      {[](Z_Atom_System& r) { r.error_create_mode_flat_texture("A", "T"); },
       "Cannot create mode flat texture [T] in the atom [A]."},
      {[](Z_Atom_System& r) { r.error_check_mode_flat_texture("A", "T"); },
       "Cannot check mode flat texture [T] in the atom [A]."},
      {[](Z_Atom_System& r) { r.error_load_font("A", "F"); }, "Cannot load font [F] in the atom [A]."},
      {[](Z_Atom_System& r) { r.error_load_audio_sample("A", "S"); }, "Cannot load audio sample [S] in the atom [A]."},
      {[](Z_Atom_System& r) { r.error_soundtrack_test("A", "T"); }, "Soundtrack test failed [T] in the atom [A]."},
      {[](Z_Atom_System& r) { r.error_create_mode_zoom_texture("A", "T"); },
       "Cannot create mode zoom texture [T] in the atom [A]."},
      {[](Z_Atom_System& r) { r.error_link_missing_atom("A", "P", "N"); },
       "Cannot link non-existing atom [P -> N] in the atom [A]."},
      {[](Z_Atom_System& r) { r.error_link_wrong_type("A", "P", "N"); },
       "Cannot link wrong type atom [P -> N] in the atom [A]."},
      {[](Z_Atom_System& r) { r.error_link_empty_name("A", "P"); },
       "Cannot link empty named atom [P] in the atom [A]."},
      {[](Z_Atom_System& r) { r.error_size_1_1("A", "P"); },
       "Size of the property [P] in the atom [A] must be {1, 1}."},
      {[](Z_Atom_System& r) { r.error_size_1_n("A", "P"); },
       "Size of the property [P] in the atom [A] must be {1, N}."},
      {[](Z_Atom_System& r) { r.error_months("A"); }, "Wrongly defined field months in the atom [A]."},
      {[](Z_Atom_System& r) { r.error_production_consumption("A", "G"); },
       "Production x Consumption conflict in the atom [A] for [G]."},
      {[](Z_Atom_System& r) { r.error_missing_storage("A", "G"); }, "Missing storage in the atom [A] for [G]."},
      {[](Z_Atom_System& r) { r.error_unknown_value("A", "P"); }, "Unknown value of [P] in the atom [A]."},
      {[](Z_Atom_System& r) { r.error_texture_replace_char("A", '#', "T"); },
       "Texture [T] does not contain replace characted '#' in the atom [A]."},
      {[](Z_Atom_System& r) { r.error_masque_sizes("A", "M"); },
       "Masque [M] in the atom [A] contains textures with different sizes."},
      {[](Z_Atom_System& r) { r.error_arrays_size_mismatch("A", "L1", "L2"); },
       "Arrays [L1] and [L2] must have the same size int the atom [A]."},
      {[](Z_Atom_System& r) { r.error_array_too_big("A", "L"); },
       "Array [L] in the atom [A] exceeded it's maximal size [2]."},
      {[](Z_Atom_System& r) { r.error_array_size("A", "L"); }, "Array [L] in the atom [A] must have the size 15."},
      {[](Z_Atom_System& r) { r.error_array_same_size("A", "L", "O"); },
       "Array [L] in the atom [A] must have the same size as [O]."},
      {[](Z_Atom_System& r) { r.error_array_empty("A", "L"); }, "Array [L] in the atom [A] cannot be empty."},
      {[](Z_Atom_System& r) { r.error_masque_width("A", "M"); }, "Wrong width of masque [M] in the atom [A]."},
      {[](Z_Atom_System& r) { r.error_not_menu_buildable("N"); }, "This type of building is not menu-buildable [N]."},
      {[](Z_Atom_System& r) { r.error_piece_count("A", "P"); },
       "Wrong count of pieces in [P] in the atom [A]. The count must be 2^4 = 16."},
      {[](Z_Atom_System& r) { r.error_piece_height("A", "P"); },
       "All pieces in [P] in the atom [A] must have the same height."},
      {[](Z_Atom_System& r) { r.error_floor_special_piece("A", "P"); },
       "Floor pieces [P] in the atom [A] cannot be special pieces."},
      {[](Z_Atom_System& r) { r.error_piece_shape("A", "P"); },
       "Piece shape defined by [P] in the atom [A] must be rect."},
      {[](Z_Atom_System& r) { r.error_monument_group_type("A", "P"); },
       "Monument group type in [P] in the atom [A] has wrong value."},
      {[](Z_Atom_System& r) { r.error_piece_part_prices("N"); },
       "Monument piece part [N] got assign multiple different prices."},
      {[](Z_Atom_System& r) { r.error_market_masque_count("A", "M"); },
       "Market building [A] has invalid masque [M] count given the comb size and comb heroes count."},
      // An empty argument is written as nothing.
      {[](Z_Atom_System& r) { r.error_missing_property("", ""); }, "Missing compulsory property [] in the atom []."},
      {[](Z_Atom_System& r) { r.error_texture_replace_char("A", '?', ""); },
       "Texture [] does not contain replace characted '?' in the atom [A]."},
  };
  for (const auto& c : cases) {
    // A new console and a new registry for each case keep the lines and the flag of one report out
    // of the next.
    Log_Capture log;
    Registry reg;
    c.report(reg);
    // The whole text is compared character by character, so a change to a report's wording has to
    // be made in the table as well.
    EXPECT_EQ(log.errors(), std::vector<std::string>{c.text});
    // Counting the lines of every type rules out an extra message or warning beside the error.
    EXPECT_EQ(log.lines().size(), 1u) << c.text;
    EXPECT_TRUE(reg.has_load_errors()) << c.text;
    reg.clear_load_errors();
    EXPECT_FALSE(reg.has_load_errors());
  }
}
