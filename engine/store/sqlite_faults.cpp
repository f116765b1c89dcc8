// How an SQLite failure is read.
#include "engine/store/sqlite_faults.h"

#include <sqlite3.h>

namespace tw {

// Any code not listed, such as SQLITE_CORRUPT, counts against the file; SQLITE_OK also gives
// false.
bool surroundingsFault(int rc) {
  // The low byte is the primary code: SQLITE_IOERR_READ, 266, becomes 10, SQLITE_IOERR.
  switch (rc & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_PERM:
    case SQLITE_INTERRUPT:
    case SQLITE_NOLFS:
      return true;
    default:
      return false;
  }
}

}  // namespace tw
