-- English texts of the variant set for the map without the building carpets (v_no_carpet 1). The set changes base records
-- from its own def/ files, which it does not need yet.
locale {}
