// The supply tree page of the adviser window: per house level, the chains of farms, workers and
// imports that supply each of its needs, with a focus panel to step from level to level.
#pragma once

#include <memory>
#include <vector>

#include "advisers/adviser_tab.h"
#include "media/z_item_button.h"

class A_Build_Shrine;
class A_Goods_All;
class A_Hero_All;
class A_House_Level;
class Z_Flat_Texture;
class Z_Ui_Scroll_Item;

class Adviser_Tree : public Adviser_Tab, public Z_Action_Listener {
 public:
  // One supplier of a goods: the shrine, or null for an import, and the chains of its inputs.
  struct Supply_Node {
    const A_Build_Shrine* shrine = nullptr;
    const A_Goods_All* goods = nullptr;
    std::vector<std::unique_ptr<Supply_Node>> inputs;
  };
  struct Level_Node {
    const A_House_Level* level = nullptr;
    std::vector<std::unique_ptr<Supply_Node>> needs;
  };

  explicit Adviser_Tree(int tab);
  ~Adviser_Tree() override;

  // The step buttons' handler: -1 focuses the level above, +1 the one below.
  void on_tree_step(Z_Button_Action& action);

  void collect_atoms();
  // The supply chain of the goods. The goods on the path from the need down to here are kept, so
  // a chain that leads back to one of them (a mod can make one) ends there as an import.
  std::unique_ptr<Supply_Node> find_supplier(const A_Goods_All* goods);
  void build_nodes(int idx);
  void layout_breadth(const Supply_Node& node, int depth, std::vector<int>& depths, int& breath,
                      std::vector<int>& breaths);
  int add_branch_items(const Supply_Node& node, float scale, Z_Point p, int depth, const std::vector<int>& depths,
                       int& breath, const std::vector<int>& breaths);
  void focus_node(int idx);

  std::vector<Level_Node> nodes_;
  std::vector<const A_Build_Shrine*> shrines_;
  std::vector<const A_Hero_All*> heroes_;
  Z_Ui_Scroll_Item* scroll_ = nullptr;
  int y_ = 0;
  int goods_trunk_bottom_ = -1;
  int service_trunk_bottom_ = -1;
  int branch_bottom_ = -1;
  std::unique_ptr<Z_Flat_Texture> header_texture_;
  Z_Ui_Item* prev_label_ = nullptr;
  Z_Ui_Item* current_label_ = nullptr;
  Z_Ui_Item* next_label_ = nullptr;
  std::vector<Z_Ui_Item*> headers_;
  int focused_ = 0;

 private:
  std::unique_ptr<Supply_Node> find_supplier_on(const A_Goods_All* goods, std::vector<const A_Goods_All*>& path);
};
