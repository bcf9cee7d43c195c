// Lines of the content's text sources.
#include "support/content_sources.h"

#include <fstream>
#include <sstream>

namespace vm_test {
// Reads the file from the top and returns the first line where a blank or tab directly follows the
// key, so a longer key with the same beginning does not match. A file that cannot be opened gives
// an empty result.
std::vector<std::string> source_fields(const std::string& file, const std::string& key, char separator) {
  std::ifstream in(std::string(VM_SOURCE_DIR) + "/content/" + file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0 || line.size() == key.size() || (line[key.size()] != ' ' && line[key.size()] != '\t'))
      continue;
    std::vector<std::string> fields;
    if (separator == '\t') {
      // Drops just one separator character; further blanks stay in the text.
      fields = {key, line.substr(key.size() + 1)};
    } else {
      std::istringstream words(line);
      std::string w;
      while (words >> w) fields.push_back(w);
    }
    return fields;
  }
  return {};
}

std::string english_text(const std::string& key) {
  const std::vector<std::string> f = source_fields("locale/english.txt", key, '\t');
  return f.size() == 2 ? f[1] : std::string();
}
}  // namespace vm_test
