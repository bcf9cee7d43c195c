// Raw baseline: Allegro opens a window of the game's test size, shows one cleared frame and
// closes.
#include <allegro5/allegro.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const int w = argc > 2 ? std::atoi(argv[1]) : 1024, h = argc > 2 ? std::atoi(argv[2]) : 768;
  if (!al_init()) return 1;
  al_set_new_display_flags(ALLEGRO_WINDOWED);
  ALLEGRO_DISPLAY* display = al_create_display(w, h);
  if (!display) return 1;
  al_clear_to_color(al_map_rgb(0, 0, 0));
  al_flip_display();
  al_destroy_display(display);
  std::printf("window %dx%d\n", w, h);
  return 0;
}
