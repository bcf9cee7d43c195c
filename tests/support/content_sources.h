// The content's text sources as the tests read them, without the content tool.
#pragma once

#include <string>
#include <vector>

namespace vm_test {
// The fields of the line of a source table (a path under content/) whose first field is the key:
// split at blanks, or with the separator '\t' the key and the rest of the line. Empty when no line
// starts with the key.
std::vector<std::string> source_fields(const std::string& file, const std::string& key, char separator);
// The English interface text of a key, from the language source.
std::string english_text(const std::string& key);
}  // namespace vm_test
