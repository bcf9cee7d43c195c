-- English texts of the variant set for the map without grid lines (v_no_grid 1). The set changes base records
-- from its own def/ files, which it does not need yet.
locale {}
