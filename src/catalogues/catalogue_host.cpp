// The installed catalogue host and the registration of the catalogue record classes.
#include "catalogues/catalogue_host.h"

#include "catalogues/a_audio.h"
#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "data/z_def_files.h"

namespace {
// Keeps one shared pointer to the host, null until set and not owned, so a host must be removed
// before it is destroyed.
Catalogue_Host* installed_host = nullptr;
}  // namespace

Catalogue_Host* catalogue_host() { return installed_host; }

// Returning the old host lets a caller put it back later.
Catalogue_Host* set_catalogue_host(Catalogue_Host* host) {
  Catalogue_Host* previous = installed_host;
  installed_host = host;
  return previous;
}

void register_catalogue_classes() {
  register_atom_class<A_Locale>();
  register_atom_class<A_Font>();
  register_atom_class<A_Audio>();
  register_atom_class<A_Ui_Texture>();
}
