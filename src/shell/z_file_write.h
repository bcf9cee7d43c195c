// Writing a whole file safely: the bytes go to "<path>.tmp", are flushed and checked, then the
// temporary file is renamed over the target. On any failure the old file stays as it was.
#pragma once

#include <string>

// Returns false on failure and logs one z_error line naming the path and the origin.
bool write_file_replacing(const std::string& path, const std::string& bytes, const char* origin);
