// The monument construction kit read from definition files: a whole kit loads, links and passes its
// checks with the values in their members, and each broken snippet is refused with its line.
#include <gtest/gtest.h>

#include "defs/a_goods_all.h"
#include "defs/a_menu.h"
#include "defs/a_mn.h"
#include "defs/a_mn_category.h"
#include "defs/a_mn_detail.h"
#include "defs/a_mn_floor.h"
#include "defs/a_mn_group.h"
#include "defs/a_mn_piece.h"
#include "defs/a_mn_piece_part.h"
#include "defs/a_mn_template.h"
#include "defs/a_spread.h"
#include "mn_kit_support.h"

using namespace mn_kit;

// Loads the support code's base kit unchanged and then compares members one atom type at a time.
// Later blocks reuse pointers found in earlier ones, so most link checks compare addresses: a link
// passes only when it leads to the very object that find returns for that id.
TEST(Mn_Kit, a_whole_kit_loads_links_and_passes_its_checks) {
  Kit_Load kit;
  // A failed load stops the test here, since the lookups below would have nothing reliable to
  // find. The message shows the first logged error, and the empty() test is needed because front()
  // on an empty list is undefined.
  ASSERT_TRUE(kit.load_base()) << (kit.errors().empty() ? "" : kit.errors().front());

  // Ids are looked up with the base:: prefix, while definition files write the bare name, as in
  // 'mng.size1'. The template argument is the atom's C++ type, and the result is used as a pointer
  // to it.
  auto* size1 = kit.find<A_Mn_Group>("base::mng.size1");
  auto* special = kit.find<A_Mn_Group>("base::mng.special");
  auto* stone = kit.find<A_Goods>("base::goods.stone");
  auto* wood = kit.find<A_Goods>("base::goods.wood");
  // The next lines dereference these pointers, so a missing atom has to end the test here and not
  // crash it.
  ASSERT_TRUE(size1 && special && stone && wood);
  EXPECT_EQ(size1->type_, A_Mn_Group::floor_size);
  // Definition files mark a name with a leading '@', and the broken snippets below show that a
  // name without it is refused. The member is expected to hold the bare key.
  EXPECT_EQ(size1->name_key_, "g.size1");
  // Goods and amounts are parallel lists joined by index: entry 0 of each together says that a
  // part costs 2 stone.
  EXPECT_EQ(size1->part_price_goods_, (std::vector<A_Goods*>{stone}));
  EXPECT_EQ(size1->part_price_amount_, (std::vector<int32_t>{2}));
  EXPECT_EQ(kit.find<A_Mn_Group>("base::mng.variant")->type_, A_Mn_Group::floor_variant);
  EXPECT_EQ(special->type_, A_Mn_Group::piece_special);
  EXPECT_EQ(kit.find<A_Mn_Group>("base::mng.detail")->type_, A_Mn_Group::detail);
  // A group may leave its prices out, and this gives an empty list.
  EXPECT_TRUE(kit.find<A_Mn_Group>("base::mng.variant")->part_price_goods_.empty());

  // A detail: its four sprites and anchors; a detail may name a group of any type.
  auto* flag = kit.find<A_Mn_Detail>("base::mnd.flag");
  auto* lamp = kit.find<A_Mn_Detail>("base::mnd.lamp");
  ASSERT_TRUE(flag && lamp);
  EXPECT_FALSE(flag->fixed_rotation_);
  EXPECT_TRUE(lamp->fixed_rotation_);
  EXPECT_EQ(lamp->group_detail_, size1);
  for (int r = 0; r < 4; ++r) {
    // Adds the rotation to any failure message inside the loop, as the expectations alone would
    // not say which of the four turns went wrong.
    SCOPED_TRACE(r);
    // Each rotation has its own anchor, (1, 2) for r = 0 up to (7, 8) for r = 3, so two rotations
    // stored in the wrong order cannot pass.
    EXPECT_EQ(flag->origin(r), Z_Point(1 + 2 * r, 2 + 2 * r));
    // masque(r) gives an index into the shared masques_ table and not the sprite itself. The
    // sprites are 10, 11, 12 and 13 pixels wide, so the width alone tells which one was linked to
    // the rotation.
    EXPECT_EQ(kit.data().masques_[static_cast<size_t>(flag->masque(r))].size.x, 10 + r);
  }
  // Rotations run from 0 to 3. One step past the end and one before the start must both throw, for
  // the sprite and for the anchor alike.
  EXPECT_THROW(flag->masque(4), std::runtime_error);
  EXPECT_THROW(flag->origin(-1), std::runtime_error);

  // A part: colour overlays where given, one slot with two details.
  auto* tile = kit.find<A_Mn_Piece_Part>("base::mnpp.tile");
  ASSERT_TRUE(tile);
  // The first argument is the rotation and the second the overlay index, with -1 meaning no
  // overlay. Overlay 0 is present for rotations 0 and 1 but not 2, and overlay 1 for rotation 2
  // but not 0, so gaps are kept per rotation. An overlay index that is too high or negative also
  // gives -1 and does not throw.
  EXPECT_NE(tile->color_masque(0, 0), -1);
  EXPECT_NE(tile->color_masque(1, 0), -1);
  EXPECT_EQ(tile->color_masque(2, 0), -1);
  EXPECT_NE(tile->color_masque(2, 1), -1);
  EXPECT_EQ(tile->color_masque(0, 1), -1);
  EXPECT_EQ(tile->color_masque(2, 2), -1);
  EXPECT_EQ(tile->color_masque(0, -1), -1);
  // The outer list has one entry per slot and the inner list holds the details that the slot may
  // take. The size is asserted first because the next lines index entry 0.
  ASSERT_EQ(tile->detail_atoms_.size(), 1u);
  EXPECT_EQ(tile->detail_atoms_[0], (std::vector<A_Mn_Detail*>{flag, lamp}));
  // The rotation comes first and the slot second: the part has a single slot, 0, seen here at
  // rotation 3.
  EXPECT_EQ(tile->detail_slot(3, 0), Z_Point(6, 7));
  EXPECT_EQ(tile->detail_uppers_, (std::vector<bool>{true}));
  // The order is the reverse of detail_slot: the slot is the outer index, and the inner one picks
  // one of its four flags.
  EXPECT_EQ(tile->detail_pins_hidden_[0][2], true);
  // Unlike color_masque, where a missing overlay is a normal answer, the part's main picture must
  // exist for each rotation, so a bad rotation throws.
  EXPECT_THROW(tile->masque(-1), std::runtime_error);
  // The counterpart to tile: a part with neither overlays nor slots must load too, with -1 for
  // each rotation and no detail lists.
  auto* plain = kit.find<A_Mn_Piece_Part>("base::mnpp.0");
  for (int r = 0; r < 4; ++r) EXPECT_EQ(plain->color_masque(r, 0), -1);
  EXPECT_TRUE(plain->detail_atoms_.empty());

  // Prices: floor parts point at the size group's lists, special pieces' parts at the special group's.
  ASSERT_TRUE(tile->price_goods_ && tile->price_amounts_);
  // Contents are compared here and not addresses, because the base kit's two floors share this
  // part through groups with equal price lists, and either group's list would be a correct target.
  EXPECT_EQ(*tile->price_goods_, size1->part_price_goods_);
  EXPECT_EQ(*tile->price_amounts_, size1->part_price_amount_);
  // Here the address itself is compared: the part holds a pointer into the group's own list, not a
  // copy, so the group has to outlive the part's use of it.
  EXPECT_EQ(plain->price_goods_, &special->part_price_goods_);
  EXPECT_EQ(*plain->price_amounts_, (std::vector<int32_t>{1, 3}));

  auto* big = kit.find<A_Mn_Piece>("base::mnp.big");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->size(0), Z_Point(3, 2));
  EXPECT_EQ(big->group_special_, special);
  EXPECT_EQ(big->snap_side_, size1);
  // The two snap sides may name different groups, size1 on one side and size2 on the other, so a
  // loader that copied one into the other would fail here.
  EXPECT_EQ(big->snap_side_opposite_, kit.find<A_Mn_Group>("base::mng.size2"));
  // A piece that names no special group gets a null pointer, so code that reads group_special_
  // must test it first.
  EXPECT_EQ(kit.find<A_Mn_Piece>("base::mnp.f1")->group_special_, nullptr);

  auto* one = kit.find<A_Mn_Floor>("base::mnf.one");
  // Five pieces are expected in file order, so index 4 must be f5. The size is asserted first to
  // keep that index in range.
  ASSERT_EQ(one->pieces_.size(), 5u);
  EXPECT_EQ(one->pieces_[4], kit.find<A_Mn_Piece>("base::mnp.f5"));
  EXPECT_EQ(one->group_size_, size1);

  auto* category = kit.find<A_Mn_Category>("base::mnc.small");
  // The minimum is (3, 3) against a maximum of (4, 3). The second numbers are equal, which shows
  // that the size limits are inclusive.
  EXPECT_EQ(category->max_size_, Z_Point(4, 3));
  EXPECT_EQ(category->min_size_, Z_Point(3, 3));
  EXPECT_EQ(category->objective_piece_groups_, (std::vector<A_Mn_Group*>{special}));
  EXPECT_EQ(category->display_name(), "c.small");

  auto* mn = kit.find<A_Mn>("base::mn.x");
  ASSERT_TRUE(mn);
  EXPECT_EQ(mn->name_key_, "mn.x");
  EXPECT_EQ(mn->menu_parent_, kit.find<A_Menu>("base::menu.mn"));
  EXPECT_NE(mn->warehouse_, nullptr);
  EXPECT_EQ(mn->category_, category);
  EXPECT_EQ(mn->floors_.size(), 2u);
  EXPECT_EQ(mn->specials_, (std::vector<A_Mn_Piece*>{big}));
  EXPECT_EQ(mn->details_, (std::vector<A_Mn_Detail*>{flag}));
  EXPECT_EQ(mn->amenity_, kit.find<A_Spread>("base::spread.mn"));
  // The member holds the full path, the kit's folder joined directly with the file name, and not
  // the bare name from the definition.
  EXPECT_EQ(mn->finished_image_, kit.folder("base") + "finished.png");
  EXPECT_EQ(mn->finished_text_, "mn.x.text");
  // Colour bytes are scaled from 0..255 to 0..1, so 0x20, which is 32, becomes about 0.125.
  EXPECT_FLOAT_EQ(mn->minimap_color_.g, 0x20 / 255.0f);
  // Slot 0 of the palette is transparent; the file's colours follow.
  ASSERT_EQ(mn->colors_real_.size(), 3u);
  EXPECT_EQ(mn->colors_real_[0].a, 0.0f);
  // Because of the extra slot, the file's first colour is at index 1 and its second at index 2.
  // Three entries therefore mean two colours in the file, and an index taken straight from the
  // file's list would be one too low.
  EXPECT_FLOAT_EQ(mn->colors_real_[1].r, 1.0f);
  EXPECT_FLOAT_EQ(mn->colors_icon_[2].g, 128 / 255.0f);
  EXPECT_EQ(mn->allowed_size2height_values_, (std::vector<int32_t>{1, 2}));

  auto* plan = kit.find<A_Mn_Template>("base::mnt.x");
  EXPECT_EQ(plan->monument_, mn);
  // The template has a menu_parent of its own, as the rows with an empty menu parent below show.
  // In the base kit it names the same menu as the monument.
  EXPECT_EQ(plan->menu_parent_, mn->menu_parent_);
  EXPECT_EQ(plan->name_key_, "mnt.x");
  EXPECT_EQ(plan->template_name_, "steps");
}

// Covers the optional parts of a monument: what the members hold when the file gives no colours,
// no minimap colour and no size limits, and names an empty amenity.
TEST(Mn_Kit, a_monument_without_colours_or_amenity_has_a_transparent_slot_and_no_spread) {
  Files f = base_kit();
  // Assigning replaces the whole base file, where += would add to it. The new atom keeps the id
  // mn.x because the base kit's template links to it. The empty amenity is accepted and becomes
  // null, while an empty menu_parent or monument is refused in the rows further down.
  f["monument.lua"] =
      "atom 'mn.x' { name = '@mn.x', menu_parent = 'menu.mn', warehouse = 'store', menu_icon = 'icon.png',\n"
      "  finished_image = 'finished.png', finished_name = '@a', finished_text = '@b', category = 'mnc.small',\n"
      "  floors = {}, specials = {}, details = {}, construction_masque = { { 'ground.png' } },\n"
      "  dust_masque = { { 'ground.png' } }, amenity = '' }\n";
  Kit_Load kit;
  ASSERT_TRUE(kit.load_base(f)) << (kit.errors().empty() ? "" : kit.errors().front());
  auto* mn = kit.find<A_Mn>("base::mn.x");
  // With no colours in the file, both palettes still hold the transparent slot, so index 0 can be
  // read for a monument without colours. Both lists must also stay the same length.
  ASSERT_EQ(mn->colors_real_.size(), 1u);
  ASSERT_EQ(mn->colors_icon_.size(), 1u);
  // One sum covers all four channels: as long as none is negative, a total of zero means that each
  // is zero.
  EXPECT_EQ(mn->colors_real_[0].r + mn->colors_real_[0].g + mn->colors_real_[0].b + mn->colors_real_[0].a, 0.0f);
  EXPECT_EQ(mn->colors_icon_[0].a, 0.0f);
  EXPECT_EQ(mn->amenity_, nullptr);
  // The default minimap colour is opaque black, unlike the palette's slot 0, whose alpha is 0.
  EXPECT_EQ(mn->minimap_color_.a, 1.0f);
  EXPECT_EQ(mn->minimap_color_.r, 0.0f);
  EXPECT_TRUE(mn->allowed_size2height_atoms_.empty());
}

// Each row adds one faulty atom to an otherwise good kit and expects one exact log line. Many
// atoms lack further compulsory keys on purpose: { name = 'm' } has no menu parent or warehouse,
// yet the name error is expected. The rows therefore also fix the order of the checks, and moving
// a check in a loader can break a row whose own rule still holds.
TEST(Mn_Kit, broken_snippets_are_refused_with_their_lines) {
  // These shared strings hold valid keys, so that a row's own addition is the only fault. This one
  // leaves out menu_parent, because one row has to supply an empty one.
  const std::string mn_keys =
      "name = '@m', warehouse = 'store', menu_icon = 'icon.png', finished_image = 'finished.png',"
      " finished_name = '@a', finished_text = '@b', category = 'mnc.small', floors = {}, specials = {},"
      " details = {}, construction_masque = { { 'ground.png' } }, dust_masque = { { 'ground.png' } }";
  const std::string mn_menu = mn_keys + ", menu_parent = 'menu.mn'";
  const std::string floor_groups = "group_size = 'mng.size1', group_variant = 'mng.variant'";
  // Holds the three turned pictures only. The rows write masque themselves, which lets one of them
  // use the wide picture there while the others stay valid.
  const std::string part_masques =
      "masque_SE = { { 'p.png' } }, masque_SW = { { 'p.png' } }, masque_NW = { { 'p.png' } }";
  // Complete except for origin, so the rows with three and five anchors fail on the count alone.
  // Exactly four are required, one per rotation.
  const std::string detail_masques =
      "masque = { { 'd0.png' } }, masque_SE = { { 'd1.png' } }, masque_SW = { { 'd2.png' } }, "
      "masque_NW = { { 'd3.png' } }, fixed_rotation = true, group_detail = 'mng.detail'";
  // Leaves out both sizes. With a maximum of { 4, 3 }, the minimum { 5, 2 } fails on the first
  // number and { 3, 4 } on the second, so either axis alone is enough to refuse it. A maximum of {
  // 0, 5 } is reported as a format error, not as smaller than its minimum { 1, 1 }.
  const std::string cat_keys = "name = '@c', objective_parts = 1, objective_height = 1, prestige_icon = 'icon.png'";
  // Leaves out type and prices. Three goods with three amounts reach the limit of two, but three
  // goods with two amounts are reported as unequal lists, so the lengths are compared before the
  // limit.
  const std::string group_keys = "name = '@g', icon = 'icon.png'";
  // Valid flags for exactly one slot, which leaves the three-point slot as the only fault in its
  // row. The two-slot rows use empty slots and still get a size error, so list lengths are checked
  // before the points inside a slot.
  const std::string one_slot = "detail_uppers = { true }, detail_pins_hidden = { { true, true, true, true } }";
  struct Row {
    // The name labels failures, file is the definition file that receives the appended text, and
    // line is the expected log text. In line, <base> stands for the kit's folder, which is put in
    // when the row runs.
    std::string name, file, appended, line;
    // Records other files need for the case.
    Files extra = {};
  };
  // Three rows clash over prices. The base kit prices mnpp.tile at 2 stone through size1, and a
  // new floor reuses the same pieces with size3: 2 wood differs in goods, 3 stone only in amount,
  // and both are refused. For special pieces, mnpp.0 already has the two amounts 1 and 3, so a
  // second group asking 1 wood clashes. A part has one price however many pieces use it.
  const std::vector<Row> rows = {
      // Categories and groups.
      {"min wider than max", "monument_category.lua",
       "atom 'mnc.bad' { " + cat_keys + ", max_size = { 4, 3 }, min_size = { 5, 2 } }\n",
       "Monument min size cannot be larger than max size in the atom [base::mnc.bad]."},
      {"min higher than max", "monument_category.lua",
       "atom 'mnc.bad' { " + cat_keys + ", max_size = { 4, 3 }, min_size = { 3, 4 } }\n",
       "Monument min size cannot be larger than max size in the atom [base::mnc.bad]."},
      {"max size with a zero", "monument_category.lua",
       "atom 'mnc.bad' { " + cat_keys + ", max_size = { 0, 5 }, min_size = { 1, 1 } }\n",
       "Wrong format of property [max_size] in the atom [base::mnc.bad]."},
      {"objective of no parts", "monument_category.lua",
       "atom 'mnc.bad' { name = '@c', max_size = { 4, 3 }, min_size = { 1, 1 }, objective_parts = 0 }\n",
       "Wrong range of property [objective_parts] in the atom [base::mnc.bad]."},
      {"two objective groups, one amount", "monument_category.lua",
       "atom 'mnc.bad' { " + cat_keys +
           ", max_size = { 4, 3 }, min_size = { 1, 1 }, objective_piece_groups = { 'mng.special', 'mng.special' },"
           " objective_piece_amount = { 1 } }\n",
       "Arrays [objective_piece_groups] and [objective_piece_amount] must have the same size int the atom "
       "[base::mnc.bad]."},
      {"group type with a capital", "monument_group.lua",
       "atom 'mng.bad' { " + group_keys + ", type = 'Floor_size' }\n",
       "Unknown value of [type] in the atom [base::mng.bad]."},
      {"group type with a blank", "monument_group.lua", "atom 'mng.bad' { " + group_keys + ", type = 'floor size' }\n",
       "Unknown value of [type] in the atom [base::mng.bad]."},
      {"three price goods", "monument_group.lua",
       "atom 'mng.bad' { " + group_keys +
           ", part_price_goods = { 'goods.stone', 'goods.wood', 'goods.clay' }, part_price_amount = { 1, 2, 3 },"
           " type = 'detail' }\n",
       "Array [part_price_goods] in the atom [base::mng.bad] exceeded it's maximal size [2]."},
      {"three price goods, two amounts", "monument_group.lua",
       "atom 'mng.bad' { " + group_keys +
           ", part_price_goods = { 'goods.stone', 'goods.wood', 'goods.clay' }, part_price_amount = { 1, 2 },"
           " type = 'detail' }\n",
       "Arrays [part_price_goods] and [part_price_amount] must have the same size int the atom [base::mng.bad]."},
      {"a service as price goods",
       "monument_group.lua",
       "atom 'mng.bad' { " + group_keys +
           ", part_price_goods = { 'water' }, part_price_amount = { 1 }, type = 'detail' }\n",
       "Cannot link wrong type atom [part_price_goods -> base::water] in the atom [base::mng.bad].",
       {{"goods_service.lua",
         "atom 'water' { name = '@w', icon = 'icon.png', icon_shadow = 'icon.png',"
         " icon_shadow_40 = 'icon.png' }\n"}}},
      {"group without an icon", "monument_group.lua", "atom 'mng.bad' { name = '@g', type = 'detail' }\n",
       "Missing compulsory property [icon] in the atom [base::mng.bad]."},
      // Details and parts.
      {"three origins", "monument_detail.lua",
       "atom 'mnd.bad' { " + detail_masques + ", origin = { { 0, 0 }, { 0, 0 }, { 0, 0 } } }\n",
       "Wrong format of property [origin] in the atom [base::mnd.bad]."},
      {"five origins", "monument_detail.lua",
       "atom 'mnd.bad' { " + detail_masques + ", origin = { { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 } } }\n",
       "Wrong format of property [origin] in the atom [base::mnd.bad]."},
      {"detail without its SW sprite", "monument_detail.lua",
       "atom 'mnd.bad' { masque = { { 'd0.png' } }, masque_SE = { { 'd1.png' } }, masque_NW = { { 'd3.png' } } }\n",
       "Missing compulsory property [masque_SW] in the atom [base::mnd.bad]."},
      {"part 105 pixels wide", "monument_piece_part.lua",
       "atom 'mnpp.bad' { masque = { { 'wide.png' } }, " + part_masques + " }\n",
       "Wrong width of masque [masque] in the atom [base::mnpp.bad]."},
      {"part NW 105 pixels wide", "monument_piece_part.lua",
       "atom 'mnpp.bad' { masque = { { 'p.png' } }, masque_SE = { { 'p.png' } }, masque_SW = { { 'p.png' } },"
       " masque_NW = { { 'wide.png' } } }\n",
       "Wrong width of masque [masque_NW] in the atom [base::mnpp.bad]."},
      {"part without its NW picture", "monument_piece_part.lua",
       "atom 'mnpp.bad' { masque = { { 'p.png' } }, masque_SE = { { 'p.png' } }, masque_SW = { { 'p.png' } } }\n",
       "Missing compulsory property [masque_NW] in the atom [base::mnpp.bad]."},
      {"two slots, three slot offsets", "monument_piece_part.lua",
       "atom 'mnpp.bad' { masque = { { 'p.png' } }, " + part_masques +
           ", detail_atoms = { { 'mnd.flag' }, { 'mnd.flag' } }, detail_slots = { {}, {}, {} } }\n",
       "Arrays [detail_atoms] and [detail_slots] must have the same size int the atom [base::mnpp.bad]."},
      {"two slots, one upper flag", "monument_piece_part.lua",
       "atom 'mnpp.bad' { masque = { { 'p.png' } }, " + part_masques +
           ", detail_atoms = { { 'mnd.flag' }, { 'mnd.flag' } }, detail_slots = { {}, {} }, detail_uppers = { true } "
           "}\n",
       "Arrays [detail_atoms] and [detail_uppers] must have the same size int the atom [base::mnpp.bad]."},
      {"a slot of three points", "monument_piece_part.lua",
       "atom 'mnpp.bad' { masque = { { 'p.png' } }, " + part_masques +
           ", detail_atoms = { { 'mnd.flag' } }, detail_slots = { { { 0, 0 }, { 0, 0 }, { 0, 0 } } }, " + one_slot +
           " }\n",
       "Wrong format of property [detail_slots] in the atom [base::mnpp.bad]."},
      {"a slot of three pin flags", "monument_piece_part.lua",
       "atom 'mnpp.bad' { masque = { { 'p.png' } }, " + part_masques +
           ", detail_atoms = { { 'mnd.flag' } }, detail_slots = { { { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 } } },"
           " detail_uppers = { false }, detail_pins_hidden = { { true, true, true } } }\n",
       "Wrong format of property [detail_pins_hidden] in the atom [base::mnpp.bad]."},
      {"a slot detail that is a group", "monument_piece_part.lua",
       "atom 'mnpp.bad' { masque = { { 'p.png' } }, " + part_masques + ", detail_atoms = { { 'mng.detail' } } }\n",
       "Cannot link wrong type atom [detail_atoms -> base::mng.detail] in the atom [base::mnpp.bad]."},
      // Pieces.
      {"special group of the wrong type", "monument_piece.lua",
       "atom 'mnp.bad' { parts = { { 'mnpp.0' } }, height = 1, group_special = 'mng.size1' }\n",
       "Monument group type in [group_special_] in the atom [base::mnp.bad] has wrong value."},
      {"snap side of the wrong type", "monument_piece.lua",
       "atom 'mnp.bad' { parts = { { 'mnpp.0' } }, height = 1, snap_side = 'mng.variant' }\n",
       "Monument group type in [snap_side] in the atom [base::mnp.bad] has wrong value."},
      {"opposite snap without snap", "monument_piece.lua",
       "atom 'mnp.bad' { parts = { { 'mnpp.0' } }, height = 1, snap_side_opposite = 'mng.size1' }\n",
       "Monument piece [base::mnp.bad] cannot have opposite snap without snap."},
      {"rows of 2 and 1", "monument_piece.lua",
       "atom 'mnp.bad' { parts = { { 'mnpp.0', 'mnpp.1' }, { 'mnpp.2' } }, height = 1 }\n",
       "Piece shape defined by [parts] in the atom [base::mnp.bad] must be rect."},
      {"no rows", "monument_piece.lua", "atom 'mnp.bad' { parts = {}, height = 1 }\n",
       "Piece shape defined by [parts] in the atom [base::mnp.bad] must be rect."},
      {"a row without entries", "monument_piece.lua", "atom 'mnp.bad' { parts = { {} }, height = 1 }\n",
       "Piece shape defined by [parts] in the atom [base::mnp.bad] must be rect."},
      {"an empty row after a full one", "monument_piece.lua",
       "atom 'mnp.bad' { parts = { { 'mnpp.0' }, {} }, height = 1 }\n",
       "Piece shape defined by [parts] in the atom [base::mnp.bad] must be rect."},
      {"an empty part name", "monument_piece.lua", "atom 'mnp.bad' { parts = { { 'mnpp.0', '' } }, height = 1 }\n",
       "Cannot link empty named atom [parts] in the atom [base::mnp.bad]."},
      {"height 0", "monument_piece.lua", "atom 'mnp.bad' { parts = { { 'mnpp.0' } }, height = 0 }\n",
       "Wrong range of property [height] in the atom [base::mnp.bad]."},
      // A level plus a piece's height must stay inside an int.
      {"height above the highest level", "monument_piece.lua",
       "atom 'mnp.bad' { parts = { { 'mnpp.0' } }, height = 2147483647 }\n",
       "Wrong range of property [height] in the atom [base::mnp.bad]."},
      // Floors.
      {"four pieces", "monument_floor.lua",
       "atom 'mnf.bad' { pieces = { 'mnp.f1', 'mnp.f2', 'mnp.f3', 'mnp.f4' }, " + floor_groups + " }\n",
       "Wrong count of pieces in [pieces] in the atom [base::mnf.bad]. The count must be 2^4 = 16."},
      {"six pieces", "monument_floor.lua",
       "atom 'mnf.bad' { pieces = { 'mnp.f1', 'mnp.f2', 'mnp.f3', 'mnp.f4', 'mnp.f5', 'mnp.f1' }, " + floor_groups +
           " }\n",
       "Wrong count of pieces in [pieces] in the atom [base::mnf.bad]. The count must be 2^4 = 16."},
      {"size group of the variant type, before the pieces", "monument_floor.lua",
       "atom 'mnf.bad' { pieces = { 'mnp.f1' }, group_size = 'mng.variant', group_variant = 'mng.variant' }\n",
       "Monument group type in [group_size] in the atom [base::mnf.bad] has wrong value."},
      {"variant group of the size type", "monument_floor.lua",
       "atom 'mnf.bad' { pieces = { 'mnp.f1' }, group_size = 'mng.size1', group_variant = 'mng.size1' }\n",
       "Monument group type in [group_variant] in the atom [base::mnf.bad] has wrong value."},
      {"a 2 x 1 piece",
       "monument_floor.lua",
       "atom 'mnf.bad' { pieces = { 'mnp.f1', 'mnp.f2', 'mnp.wide', 'mnp.f4', 'mnp.f5' }, " + floor_groups + " }\n",
       "Size of the property [pieces] in the atom [base::mnf.bad] must be {1, 1}.",
       {{"monument_piece.lua", "atom 'mnp.wide' { parts = { { 'mnpp.tile', 'mnpp.tile' } }, height = 2 }\n"}}},
      {"heights 2, 2, 2, 2, 3",
       "monument_floor.lua",
       "atom 'mnf.bad' { pieces = { 'mnp.f1', 'mnp.f2', 'mnp.f3', 'mnp.f4', 'mnp.high' }, " + floor_groups + " }\n",
       "All pieces in [pieces] in the atom [base::mnf.bad] must have the same height.",
       {{"monument_piece.lua", "atom 'mnp.high' { parts = { { 'mnpp.tile' } }, height = 3 }\n"}}},
      {"a special piece",
       "monument_floor.lua",
       "atom 'mnf.bad' { pieces = { 'mnp.f1', 'mnp.f2', 'mnp.special1', 'mnp.f4', 'mnp.f5' }, " + floor_groups + " }\n",
       "Floor pieces [pieces] in the atom [base::mnf.bad] cannot be special pieces.",
       {{"monument_piece.lua",
         "atom 'mnp.special1' { parts = { { 'mnpp.5' } }, height = 2, group_special = 'mng.special' }\n"}}},
      {"a shared part priced twice",
       "monument_floor.lua",
       "atom 'mnf.bad' { pieces = { 'mnp.f1', 'mnp.f2', 'mnp.f3', 'mnp.f4', 'mnp.f5' }, group_size = 'mng.size3',"
       " group_variant = 'mng.variant' }\n",
       "Monument piece part [base::mnpp.tile] got assign multiple different prices.",
       {{"monument_group.lua",
         "atom 'mng.size3' { name = '@g', icon = 'icon.png', part_price_goods = { 'goods.wood' },"
         " part_price_amount = { 2 }, type = 'floor_size' }\n"}}},
      {"a shared part with another amount",
       "monument_floor.lua",
       "atom 'mnf.bad' { pieces = { 'mnp.f1', 'mnp.f2', 'mnp.f3', 'mnp.f4', 'mnp.f5' }, group_size = 'mng.size3',"
       " group_variant = 'mng.variant' }\n",
       "Monument piece part [base::mnpp.tile] got assign multiple different prices.",
       {{"monument_group.lua",
         "atom 'mng.size3' { name = '@g', icon = 'icon.png', part_price_goods = { 'goods.stone' },"
         " part_price_amount = { 3 }, type = 'floor_size' }\n"}}},
      {"special pieces sharing a part at two prices",
       "monument_piece.lua",
       "atom 'mnp.other' { parts = { { 'mnpp.0' } }, height = 1, group_special = 'mng.special2' }\n",
       "Monument piece part [base::mnpp.0] got assign multiple different prices.",
       {{"monument_group.lua",
         "atom 'mng.special2' { name = '@g', icon = 'icon.png', part_price_goods = { 'goods.wood' },"
         " part_price_amount = { 1 }, type = 'piece_special' }\n"}}},
      // Monuments.
      {"two real colours, no icon colours", "monument.lua",
       "atom 'mn.bad' { " + mn_menu + ", colors_real = { '#ff0000', '#00ff00' } }\n",
       "Arrays [colors_real] and [colors_icon] must have the same size int the atom [base::mn.bad]."},
      {"two size groups, one level", "monument.lua",
       "atom 'mn.bad' { " + mn_menu +
           ", allowed_size2height_atoms = { 'mng.size1', 'mng.size2' },"
           " allowed_size2height_values = { 1 } }\n",
       "Arrays [allowed_size2height_atoms] and [allowed_size2height_values] must have the same size int the atom "
       "[base::mn.bad]."},
      {"an empty menu parent", "monument.lua", "atom 'mn.bad' { " + mn_keys + ", menu_parent = '' }\n",
       "Cannot link empty named atom [menu_parent] in the atom [base::mn.bad]."},
      {"a name without its marker", "monument.lua", "atom 'mn.bad' { name = 'm' }\n",
       "Wrong format of property [name] in the atom [base::mn.bad]."},
      {"an amenity that is a building", "monument.lua", "atom 'mn.bad' { " + mn_menu + ", amenity = 'store' }\n",
       "Cannot link wrong type atom [amenity -> base::store] in the atom [base::mn.bad]."},
      {"a missing finished picture", "monument.lua",
       "atom 'mn.bad' { name = '@m', menu_parent = 'menu.mn', warehouse = 'store', menu_icon = 'icon.png',"
       " finished_image = 'none.png' }\n",
       "Cannot create mode flat texture [<base>none.png] in the atom [base::mn.bad]."},
      {"a template with an empty menu parent", "monument_template.lua",
       "atom 'mnt.bad' { name = '@t', menu_parent = '', monument = 'mn.x', template_name = 'steps',"
       " menu_icon = 'icon.png' }\n",
       "Cannot link empty named atom [menu_parent] in the atom [base::mnt.bad]."},
      {"a template with an empty monument", "monument_template.lua",
       "atom 'mnt.bad' { name = '@t', menu_parent = 'menu.mn', monument = '', template_name = 'steps',"
       " menu_icon = 'icon.png' }\n",
       "Cannot link empty named atom [monument] in the atom [base::mnt.bad]."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A copy, since the rows are const and the row's text still has to be added to its helper
    // records.
    Files appended = row.extra;
    // The subscript creates an empty entry when the extra records do not use this file, and
    // otherwise the text goes after them, so helper records for the same file would be kept.
    appended[row.file] += row.appended;
    Files files = with_appended(appended);
    // A fresh kit for each row keeps atoms and logged errors of one case from reaching the next,
    // where an old line could satisfy logged().
    Kit_Load kit;
    // EXPECT and not ASSERT, so one row that loads by mistake does not hide the results of the
    // rows after it.
    EXPECT_FALSE(kit.load_base(files));
    std::string line = row.line;
    // The 6 is the length of <base>. Only the first occurrence is replaced, which is enough for
    // the one row that uses it.
    if (const size_t at = line.find("<base>"); at != std::string::npos) line.replace(at, 6, kit.folder("base"));
    // The return value alone would accept a refusal for the wrong reason, so the exact line must
    // be in the log too. On failure the first logged error is printed, which usually shows which
    // check ran instead.
    EXPECT_TRUE(kit.logged(line)) << line << "\nfirst error: " << (kit.errors().empty() ? "" : kit.errors().front());
  }
}

// The first half is covered by the load itself: two size groups with equal lists pricing one
// shared part must not count as a conflict, or load_base would fail. The added atoms cover a size
// group without any prices.
TEST(Mn_Kit, equal_prices_from_two_size_groups_pass_and_a_free_group_prices_nothing) {
  // The base kit's two floors share their part through groups of equal price lists.
  Kit_Load kit;
  Files f =
      with_appended("monument_group.lua", "atom 'mng.free' { name = '@g', icon = 'icon.png', type = 'floor_size' }\n");
  // The free group gets a part, piece and floor of its own, so its empty price never meets the
  // price that mnpp.tile already has. The += keeps the base atoms that the rest of the kit links
  // to.
  f["monument_piece_part.lua"] +=
      "atom 'mnpp.free' { masque = { { 'p.png' } }, masque_SE = { { 'p.png' } }, masque_SW = { { 'p.png' } },"
      " masque_NW = { { 'p.png' } } }\n";
  f["monument_piece.lua"] += "atom 'mnp.free' { parts = { { 'mnpp.free' } }, height = 4 }\n";
  // One piece fills all five places. Repeating it is allowed, and it meets the floor rules in one
  // go: each entry is 1 x 1, not special and of the same height, 4. Its part is also priced
  // repeatedly by the same group, which must not count as a clash.
  f["monument_floor.lua"] +=
      "atom 'mnf.free' { pieces = { 'mnp.free', 'mnp.free', 'mnp.free', 'mnp.free', 'mnp.free' },"
      " group_size = 'mng.free', group_variant = 'mng.variant' }\n";
  ASSERT_TRUE(kit.load_base(f)) << (kit.errors().empty() ? "" : kit.errors().front());
  auto* part = kit.find<A_Mn_Piece_Part>("base::mnpp.free");
  // A free part still has its price pointers set, but to empty lists. Null would mean that no
  // price was linked at all, and the assertion also guards the dereference below.
  ASSERT_NE(part->price_goods_, nullptr);
  EXPECT_TRUE(part->price_goods_->empty());
  EXPECT_TRUE(part->price_amounts_->empty());
}
