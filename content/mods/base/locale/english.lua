-- English texts of the base set's definitions: locale { ["key"] = "Text", ... }.
locale {}
