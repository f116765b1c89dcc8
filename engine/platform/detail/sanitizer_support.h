#pragma once
// Internal to engine/platform: keeping sanitizer builds' leak reports about our code.

namespace tw::platform {

// GL drivers are loaded and unloaded behind our back; in sanitizer builds they stay loaded to
// the end so that their own (known, harmless) leaks can be recognised and left out of reports.
void keepGraphicsDriversForLeakReports();

}  // namespace tw::platform
