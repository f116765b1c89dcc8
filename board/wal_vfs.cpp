// The WAL files of the board database written one commit at a time (see wal_vfs.h).
#include "board/detail/wal_vfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace board::detail {
namespace {

// A frame's header: page number, then the database's size in pages after a commit (0 on the
// other frames of a transaction), then salts and checksums.
constexpr int kFrameHeaderBytes = 24;
// The system's VFS takes writes of at most a page (64 KiB at most; a longer one it cuts short).
constexpr std::size_t kMaxWriteBytes = 64u << 10;
// Gathered bytes past this are written at once: a transaction that changes many pages does not
// hold them all twice.
constexpr std::size_t kMaxGatheredBytes = 4u << 20;

struct Gathered {
  std::vector<char> bytes;
  sqlite3_int64 at = 0;         // the file offset of bytes[0]
  bool commitPageNext = false;  // the last write was a commit frame's header: its page ends the commit
};

// The file SQLite holds; the system's own file lies right after it in the same allocation.
struct GatheringFile {
  sqlite3_file base;
  sqlite3_file* real;
  Gathered* gathered;
};

sqlite3_vfs* systemVfs = nullptr;  // set once, before the VFS is registered

GatheringFile& self(sqlite3_file* f) { return *reinterpret_cast<GatheringFile*>(f); }
sqlite3_file* real(sqlite3_file* f) { return self(f).real; }

int flush(sqlite3_file* f) {
  Gathered& g = *self(f).gathered;
  if (g.bytes.empty()) return SQLITE_OK;
  int rc = SQLITE_OK;
  for (std::size_t done = 0; done < g.bytes.size() && rc == SQLITE_OK; done += kMaxWriteBytes) {
    std::size_t n = std::min(kMaxWriteBytes, g.bytes.size() - done);
    rc = real(f)->pMethods->xWrite(real(f), g.bytes.data() + done, static_cast<int>(n),
                                   g.at + static_cast<sqlite3_int64>(done));
  }
  g.bytes.clear();
  return rc;
}

int gatherWrite(sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
  Gathered& g = *self(f).gathered;
  bool endsCommit = g.commitPageNext;
  g.commitPageNext = false;
  if (!g.bytes.empty() && at != g.at + static_cast<sqlite3_int64>(g.bytes.size())) {
    if (int rc = flush(f); rc != SQLITE_OK) return rc;
  }
  if (g.bytes.empty()) g.at = at;
  const auto* p = static_cast<const char*>(data);
  g.bytes.insert(g.bytes.end(), p, p + n);
  if (n == kFrameHeaderBytes) g.commitPageNext = (p[4] | p[5] | p[6] | p[7]) != 0;
  // The commit's last page: the whole commit reaches the file before SQLite makes it visible
  // to readers (after this write returns), and a failure fails the commit.
  if (endsCommit || g.bytes.size() >= kMaxGatheredBytes) return flush(f);
  return SQLITE_OK;
}

// Everything else sees the file as it would be without the gathering: what is gathered is
// written first.
template <typename Call>
int afterFlush(sqlite3_file* f, Call call) {
  if (int rc = flush(f); rc != SQLITE_OK) return rc;
  return call(real(f));
}

int gatherClose(sqlite3_file* f) {
  int rc = flush(f);
  int closed = real(f)->pMethods->xClose(real(f));
  delete self(f).gathered;
  self(f).gathered = nullptr;
  return rc != SQLITE_OK ? rc : closed;
}

const sqlite3_io_methods kMethods = {
    3,
    gatherClose,
    [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
      return afterFlush(f, [&](sqlite3_file* r) { return r->pMethods->xRead(r, out, n, at); });
    },
    gatherWrite,
    [](sqlite3_file* f, sqlite3_int64 size) {
      return afterFlush(f, [&](sqlite3_file* r) { return r->pMethods->xTruncate(r, size); });
    },
    [](sqlite3_file* f, int flags) {
      return afterFlush(f, [&](sqlite3_file* r) { return r->pMethods->xSync(r, flags); });
    },
    [](sqlite3_file* f, sqlite3_int64* size) {
      return afterFlush(f, [&](sqlite3_file* r) { return r->pMethods->xFileSize(r, size); });
    },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
    [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
    [](sqlite3_file* f, int op, void* arg) {
      return afterFlush(f, [&](sqlite3_file* r) { return r->pMethods->xFileControl(r, op, arg); });
    },
    [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
    [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
      return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
      return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    },
    [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
    [](sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); },
    [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
      return afterFlush(f, [&](sqlite3_file* r) { return r->pMethods->xFetch(r, at, n, out); });
    },
    [](sqlite3_file* f, sqlite3_int64 at, void* p) { return real(f)->pMethods->xUnfetch(real(f), at, p); },
};

// Every file but a WAL is the system's own, opened in place; a WAL file is wrapped.
int gatherOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  if (!(flags & SQLITE_OPEN_WAL)) return systemVfs->xOpen(systemVfs, name, file, flags, outFlags);
  auto& g = self(file);
  g.base.pMethods = nullptr;
  g.real = reinterpret_cast<sqlite3_file*>(&g + 1);
  g.real->pMethods = nullptr;
  g.gathered = new (std::nothrow) Gathered;
  if (!g.gathered) return SQLITE_NOMEM;
  int rc = systemVfs->xOpen(systemVfs, name, g.real, flags, outFlags);
  if (rc != SQLITE_OK) {
    if (g.real->pMethods) g.real->pMethods->xClose(g.real);
    delete g.gathered;
    g.gathered = nullptr;
    return rc;
  }
  // Only methods the system's file has are offered.
  if (g.real->pMethods->iVersion < 3) {
    g.real->pMethods->xClose(g.real);
    delete g.gathered;
    g.gathered = nullptr;
    return SQLITE_CANTOPEN;
  }
  g.base.pMethods = &kMethods;
  return SQLITE_OK;
}

const char* registerVfs() {
  // SQLite writes a frame's header and its page with two writes from 3.7 (WAL's first release)
  // on; a later release that writes them otherwise is left to its own VFS until checked.
  int version = sqlite3_libversion_number();
  if (version < 3007000 || version >= 3050000) return nullptr;
  if (sqlite3_initialize() != SQLITE_OK) return nullptr;
  systemVfs = sqlite3_vfs_find(nullptr);
  if (!systemVfs || systemVfs->iVersion < 1) return nullptr;
  static sqlite3_vfs gathering = *systemVfs;
  gathering.szOsFile = static_cast<int>(sizeof(GatheringFile)) + systemVfs->szOsFile;
  gathering.zName = "tiltway-wal-gathering";
  gathering.pNext = nullptr;
  gathering.xOpen = gatherOpen;
  if (sqlite3_vfs_register(&gathering, 0) != SQLITE_OK) return nullptr;
  return gathering.zName;
}

}  // namespace

const char* walGatheringVfs() {
  static const char* name = registerVfs();
  return name;
}

}  // namespace board::detail
