-- English texts of the variant set for the small walker sprites (v_walker_size "small"). The set changes base records
-- from its own def/ files, which it does not need yet.
locale {}
