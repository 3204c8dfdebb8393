#include "scripting/runtime/embedded_python.h"

#include <cstdio>
#include <string>

#include "platform/user_folders.h"
#include "scripting/py_support.h"

// libpython keeps allocations for the life of the process (interned
// strings, static types), which the leak checker would report at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpython3.11.so\n"; }

namespace vx::script {

bool InitializeEmbeddedPython(bool importSite) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer sees every block only when Python allocates with malloc.
  PyPreConfig pre;
  PyPreConfig_InitIsolatedConfig(&pre);
  pre.allocator = PYMEM_ALLOCATOR_MALLOC;
  PyStatus preStatus = Py_PreInitialize(&pre);
  if (PyStatus_Exception(preStatus)) {
    std::fprintf(stderr, "veltrax: Python cannot start: %s\n", preStatus.err_msg ? preStatus.err_msg : "?");
    return false;
  }
#endif
  PyConfig config;
  PyConfig_InitIsolatedConfig(&config);
  PyConfig_SetString(&config, &config.program_name, L"/usr/bin/python3");
  wchar_t argv0[] = L"Corvale 5";
  wchar_t* argv[] = {argv0};
  PyConfig_SetArgv(&config, 1, argv);
  config.parse_argv = 0;
  config.install_signal_handlers = 0;
  config.site_import = importSite ? 1 : 0;
  std::string cache = (UserCacheDir() / "pycache").string();
  PyConfig_SetBytesString(&config, &config.pycache_prefix, cache.c_str());
  PyStatus status = Py_InitializeFromConfig(&config);
  PyConfig_Clear(&config);
  if (PyStatus_Exception(status)) {
    std::fprintf(stderr, "veltrax: Python cannot start: %s\n", status.err_msg ? status.err_msg : "?");
    return false;
  }
  return true;
}

}  // namespace vx::script
