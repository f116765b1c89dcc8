// engine/store: how an SQLite failure is read. Shared by the settings store and the leaderboard
// service's database, so that both treat a failing file the same way.
#pragma once

namespace tw {

// True for failures of the surroundings (space, permissions, locks, memory), not of the file
// itself: such a file is left alone and tried again later, never set aside. Takes a primary or
// an extended SQLite result code.
bool surroundingsFault(int sqliteResultCode);

}  // namespace tw
