// Fuzzes opening the settings store on a file of arbitrary bytes: it either loads it or sets it
// aside, and in both cases the store then saves, and a second opening reads back what was saved.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/store/store.h"
#include "fuzz/scratch_folder.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& folder = fuzz::scratchFolder("store");
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) fs::remove_all(e.path(), ec);
  const fs::path file = tw::settingsFile(folder);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    auto store = tw::SettingsStore::open(file, {});
    const int coins = store->getInt("Puntos", 0);
    store->setInt("Puntos", coins == 123456 ? 654321 : 123456);
    store->setText("name", "fuzz");
    if (!store->save()) std::abort();  // the folder is writable: a save may never fail here
    const int saved = store->getInt("Puntos", 0);
    store.reset();
    auto again = tw::SettingsStore::open(file, {});
    if (again->getInt("Puntos", 0) != saved || again->getText("name", "") != "fuzz") std::abort();
  }
  return 0;
}
