// Inside of board/: a storage whose database may not be usable yet.
#pragma once

#include <functional>
#include <memory>

#include "board/board.h"

namespace board::detail {

// Opens the database (and makes what the service needs in it) at the first use, and again at
// each use until that succeeds; until then every operation throws the opening's error. Used when
// the database cannot be used for a while (a full disk, a lock) and must be kept as it is.
// `opened` runs once on the opened storage before its first use; when it throws, it runs again
// at the next use.
std::unique_ptr<Storage> reopeningStorage(std::function<std::unique_ptr<Storage>()> open,
                                          std::function<void(Storage&)> opened, LogFn log);

}  // namespace board::detail
