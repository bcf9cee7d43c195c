// The installed record host.
#include "data/record_host.h"

namespace {
// One program-wide pointer that is never deleted here; callers can put the previous host back.
Record_Host* installed_host = nullptr;
}  // namespace

Record_Host* record_host() { return installed_host; }

Record_Host* set_record_host(Record_Host* host) {
  Record_Host* previous = installed_host;
  installed_host = host;
  return previous;
}
