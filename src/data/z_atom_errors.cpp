// Definition error reports: each builds one fixed line, writes it as a single error item (so no
// blank is added around the arguments) and sets the registry's error flag. The texts are read by
// content authors and tests alike, spelling included.
#include "data/z_atom_system.h"
#include "core/z_console.h"

// Turns each kind of definition error into one finished sentence and sends it through this single
// point, which raises the error flag and then writes the line. The named methods below hold only
// the wording and put the caller's strings between square brackets. None of them returns anything
// or stops the load, so the caller must itself return false after reporting. Nothing here lowers
// the flag again, so one report marks the whole registry.
void Z_Atom_System::report_error(const std::string& text) {
  // Set before the early return below, so a report whose text is dropped still counts as an error.
  load_errors_ = true;
  // The null test comes first because reading_ need not be set when an error is reported, and then
  // the text is simply written. With a reader present, its exceeded copies silence the line but
  // not the flag.
  if (reading_ && reading_->copies_exceeded()) return;
  z_error() << text;
}

void Z_Atom_System::error_duplicate_atom(const std::string& name) {
  report_error("Cannot load atom [" + name + "], because there is already loaded atom with the same name.");
}
void Z_Atom_System::error_load_atom(const std::string& name) { report_error("Cannot load atom [" + name + "]."); }
// The atom comes first among the parameters but last in the text. Both are plain strings, so a
// swapped call compiles and prints a misleading line. For "price" in "base::clay" the line reads
// "Missing compulsory property [price] in the atom [base::clay]."
void Z_Atom_System::error_missing_property(const std::string& atom, const std::string& property) {
  report_error("Missing compulsory property [" + property + "] in the atom [" + atom + "].");
}
// For a value of the wrong form, such as a text key without its "@" marker.
void Z_Atom_System::error_wrong_format(const std::string& atom, const std::string& property) {
  report_error("Wrong format of property [" + property + "] in the atom [" + atom + "].");
}
// For a value of the right form that lies outside its limits, such as a sprite with more than
// max_masque_layers layers.
void Z_Atom_System::error_wrong_range(const std::string& atom, const std::string& property) {
  report_error("Wrong range of property [" + property + "] in the atom [" + atom + "].");
}
void Z_Atom_System::error_create_masque(const std::string& atom, const std::string& masque) {
  report_error("Cannot create masque [" + masque + "] in the atom [" + atom + "].");
}
void Z_Atom_System::error_create_ui_masque(const std::string& atom, const std::string& masque) {
  report_error("Cannot create UI masque [" + masque + "] in the atom [" + atom + "].");
}
void Z_Atom_System::error_create_flat_texture(const std::string& atom, const std::string& texture) {
  report_error("Cannot create flat texture [" + texture + "] in the atom [" + atom + "].");
}
void Z_Atom_System::error_create_zoom_texture(const std::string& atom, const std::string& texture) {
  report_error("Cannot create zoom texture [" + texture + "] in the atom [" + atom + "].");
}
void Z_Atom_System::error_create_mode_flat_texture(const std::string& atom, const std::string& texture) {
  report_error("Cannot create mode flat texture [" + texture + "] in the atom [" + atom + "].");
}
// Differs from the report above only in "check" against "create", which tells an author which of
// the two steps failed.
void Z_Atom_System::error_check_mode_flat_texture(const std::string& atom, const std::string& texture) {
  report_error("Cannot check mode flat texture [" + texture + "] in the atom [" + atom + "].");
}
void Z_Atom_System::error_load_font(const std::string& atom, const std::string& font) {
  report_error("Cannot load font [" + font + "] in the atom [" + atom + "].");
}
void Z_Atom_System::error_load_audio_sample(const std::string& atom, const std::string& sample) {
  report_error("Cannot load audio sample [" + sample + "] in the atom [" + atom + "].");
}
void Z_Atom_System::error_soundtrack_test(const std::string& atom, const std::string& track) {
  report_error("Soundtrack test failed [" + track + "] in the atom [" + atom + "].");
}
void Z_Atom_System::error_create_mode_zoom_texture(const std::string& atom, const std::string& texture) {
  report_error("Cannot create mode zoom texture [" + texture + "] in the atom [" + atom + "].");
}
// The brackets join the key and the name it refers to, as in "[made_from -> base::clay]". An
// author needs both, since one record can refer to many others.
void Z_Atom_System::error_link_missing_atom(const std::string& atom, const std::string& property,
                                            const std::string& name) {
  report_error("Cannot link non-existing atom [" + property + " -> " + name + "] in the atom [" + atom + "].");
}
// Here the name was found, but its record does not inherit the type that the property asks for.
// Keeping this apart from the missing case tells the author that the spelling is right and the
// choice of record is not.
void Z_Atom_System::error_link_wrong_type(const std::string& atom, const std::string& property,
                                          const std::string& name) {
  report_error("Cannot link wrong type atom [" + property + " -> " + name + "] in the atom [" + atom + "].");
}
// There is no target name to print, so only the property is shown. An empty name is an error only
// for a compulsory reference; optional ones stay null without a report.
void Z_Atom_System::error_link_empty_name(const std::string& atom, const std::string& property) {
  report_error("Cannot link empty named atom [" + property + "] in the atom [" + atom + "].");
}
void Z_Atom_System::error_size_1_1(const std::string& atom, const std::string& property) {
  report_error("Size of the property [" + property + "] in the atom [" + atom + "] must be {1, 1}.");
}
void Z_Atom_System::error_size_1_n(const std::string& atom, const std::string& property) {
  report_error("Size of the property [" + property + "] in the atom [" + atom + "] must be {1, N}.");
}
// The property is part of the fixed text, so the atom is all a caller passes.
void Z_Atom_System::error_months(const std::string& atom) {
  report_error("Wrongly defined field months in the atom [" + atom + "].");
}
// The second argument is the goods in conflict, not a property key, so it stands at the end of the
// line.
void Z_Atom_System::error_production_consumption(const std::string& atom, const std::string& goods) {
  report_error("Production x Consumption conflict in the atom [" + atom + "] for [" + goods + "].");
}
void Z_Atom_System::error_missing_storage(const std::string& atom, const std::string& goods) {
  report_error("Missing storage in the atom [" + atom + "] for [" + goods + "].");
}
void Z_Atom_System::error_unknown_value(const std::string& atom, const std::string& property) {
  report_error("Unknown value of [" + property + "] in the atom [" + atom + "].");
}
// The string built from one character puts the character itself between the quotes, not its
// numeric code.
void Z_Atom_System::error_texture_replace_char(const std::string& atom, char character, const std::string& texture) {
  report_error("Texture [" + texture + "] does not contain replace characted '" + std::string(1, character) +
               "' in the atom [" + atom + "].");
}
void Z_Atom_System::error_masque_sizes(const std::string& atom, const std::string& masque) {
  report_error("Masque [" + masque + "] in the atom [" + atom + "] contains textures with different sizes.");
}
// The arrays are printed in the order given, and neither is singled out as the wrong one.
void Z_Atom_System::error_arrays_size_mismatch(const std::string& atom, const std::string& first,
                                               const std::string& second) {
  report_error("Arrays [" + first + "] and [" + second + "] must have the same size int the atom [" + atom + "].");
}
// The limit of 2 is written into the text and not passed in, so this report fits only lists with
// that limit. A check that uses another limit needs its own wording or a parameter.
void Z_Atom_System::error_array_too_big(const std::string& atom, const std::string& list) {
  report_error("Array [" + list + "] in the atom [" + atom + "] exceeded it's maximal size [" + std::to_string(2) +
               "].");
}
// As above, the size 15 is fixed here and must agree with the check that leads to this report.
void Z_Atom_System::error_array_size(const std::string& atom, const std::string& list) {
  report_error("Array [" + list + "] in the atom [" + atom + "] must have the size " + std::to_string(15) + ".");
}
// The first list is the one blamed and the second is the yardstick, so the order of the arguments
// matters.
void Z_Atom_System::error_array_same_size(const std::string& atom, const std::string& list, const std::string& other) {
  report_error("Array [" + list + "] in the atom [" + atom + "] must have the same size as [" + other + "].");
}
void Z_Atom_System::error_array_empty(const std::string& atom, const std::string& list) {
  report_error("Array [" + list + "] in the atom [" + atom + "] cannot be empty.");
}
void Z_Atom_System::error_masque_width(const std::string& atom, const std::string& masque) {
  report_error("Wrong width of masque [" + masque + "] in the atom [" + atom + "].");
}
void Z_Atom_System::error_not_menu_buildable(const std::string& name) {
  report_error("This type of building is not menu-buildable [" + name + "].");
}
// The required count is part of the text, so it has to change together with the check that calls
// this.
void Z_Atom_System::error_piece_count(const std::string& atom, const std::string& property) {
  report_error("Wrong count of pieces in [" + property + "] in the atom [" + atom + "]. The count must be 2^4 = 16.");
}
void Z_Atom_System::error_piece_height(const std::string& atom, const std::string& property) {
  report_error("All pieces in [" + property + "] in the atom [" + atom + "] must have the same height.");
}
void Z_Atom_System::error_floor_special_piece(const std::string& atom, const std::string& property) {
  report_error("Floor pieces [" + property + "] in the atom [" + atom + "] cannot be special pieces.");
}
void Z_Atom_System::error_piece_shape(const std::string& atom, const std::string& property) {
  report_error("Piece shape defined by [" + property + "] in the atom [" + atom + "] must be rect.");
}
void Z_Atom_System::error_monument_group_type(const std::string& atom, const std::string& property) {
  report_error("Monument group type in [" + property + "] in the atom [" + atom + "] has wrong value.");
}
// The argument is the name of the piece part itself; no property or second record is printed.
void Z_Atom_System::error_piece_part_prices(const std::string& name) {
  report_error("Monument piece part [" + name + "] got assign multiple different prices.");
}
// Only the masque key is shown; the sizes and counts that decide the right number are not passed,
// so the author has to look them up in the record.
void Z_Atom_System::error_market_masque_count(const std::string& atom, const std::string& masque) {
  report_error("Market building [" + atom + "] has invalid masque [" + masque +
               "] count given the comb size and comb heroes count.");
}
