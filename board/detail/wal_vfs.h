// Inside of board/: the way the board database's connections write their WAL.
#pragma once

namespace board::detail {

// The name of an SQLite VFS (registered at the first call) that is the system's own except for
// WAL files: SQLite writes each frame of a commit as two writes of its own (the frame's header,
// then the page), and these gather the frames of one commit into one write, made before the
// commit returns, so that a commit costs one system call instead of two per page changed. What
// reaches the file, and when, is otherwise the same: every gathered byte is written before a
// read, sync, truncation or size query of the file, and a failed write fails the commit as it
// would have. nullptr when this SQLite writes frames some other way (then the system's VFS is
// used as it is).
const char* walGatheringVfs();

}  // namespace board::detail
