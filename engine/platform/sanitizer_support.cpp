// Leak reports of sanitizer builds cover our code, not the system's graphics and desktop
// libraries, which keep some allocations until the process ends.
#include <dlfcn.h>
#include <link.h>

#include <cstring>

#include "engine/platform/detail/sanitizer_support.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:_dri.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libdbus-1.so\n"
         "leak:libX11.so\n";
}
#endif

namespace tw::platform {

void keepGraphicsDriversForLeakReports() {
#if defined(__SANITIZE_ADDRESS__)
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}

}  // namespace tw::platform
