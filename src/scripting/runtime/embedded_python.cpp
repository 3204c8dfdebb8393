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
  // The interpreter writes no byte code: the standard library's is the one
  // Debian keeps beside its sources (read, never written, so no write cut
  // short by a full disk can spoil a later start), and the user's own
  // modules have a cache of their own (UserCodeCacheDir).
  config.write_bytecode = 0;
  PyStatus status = Py_InitializeFromConfig(&config);
  PyConfig_Clear(&config);
  if (PyStatus_Exception(status)) {
    std::fprintf(stderr,
                 "veltrax: Python cannot start: %s. Python's own files may be damaged: reinstall the package "
                 "python3.11-minimal, or remove the __pycache__ folder of the module named above; the byte code "
                 "the program keeps, %s, may be removed too\n",
                 status.err_msg ? status.err_msg : "?", UserCodeCacheDir().c_str());
    return false;
  }
  return true;
}

std::string UserCodeCacheDir() { return (UserCacheDir() / "scripts").string(); }

}  // namespace vx::script
