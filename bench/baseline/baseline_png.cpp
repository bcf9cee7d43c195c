// Raw baseline: libpng decodes every picture of the content to RGBA bytes.
#include <png.h>

#include <cstdio>

#include "content_files.h"

// Decodes the pictures one after another into a single reused buffer, passes over a file whose
// header or pixels cannot be read, and prints how many succeeded; the exit code is 0 either way.
int main(int argc, char** argv) {
  const std::string data = argc > 1 ? argv[1] : "../../data";
  std::vector<unsigned char> buffer;
  size_t count = 0;
  for (const std::string& path : content_files(data, ".png")) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) continue;
    image.format = PNG_FORMAT_RGBA;
    buffer.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) ++count;
  }
  std::printf("%zu pictures\n", count);
  return 0;
}
