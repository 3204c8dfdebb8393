// The flipper registry.
#include "platform/endian_flippers.h"

#include <map>
#include <utility>

namespace {

struct Flipper {
  CoreEndianFlipProc proc;
  void* refcon;
};

// A local static is built on first use, so a flipper can be installed from another file's static
// initializer whatever the order those run in.
std::map<std::pair<OSType, OSType>, Flipper>& Registry() {
  static std::map<std::pair<OSType, OSType>, Flipper> registry;
  return registry;
}

}  // namespace

OSStatus CoreEndianInstallFlipper(OSType dataDomain, OSType dataType, CoreEndianFlipProc proc, void* refcon) {
  if (!proc) return paramErr;
  // Installing for a pair that is already present replaces both its routine and its refcon.
  Registry()[{dataDomain, dataType}] = Flipper{proc, refcon};
  return noErr;
}

OSStatus CoreEndianRemoveFlipper(OSType dataDomain, OSType dataType) {
  // erase gives the number of entries removed, 0 or 1, so removing a pair that is not installed is
  // paramErr.
  return Registry().erase({dataDomain, dataType}) ? OSStatus(noErr) : OSStatus(paramErr);
}

bool CoreEndianHasFlipper(OSType dataDomain, OSType dataType) { return Registry().count({dataDomain, dataType}) != 0; }

OSStatus CoreEndianFlipData(OSType dataDomain, OSType dataType, int16_t id, void* data, size_t size,
                            Boolean currentlyNative) {
  auto it = Registry().find({dataDomain, dataType});
  if (it == Registry().end()) return noErr;
  // The routine's own status becomes the result, so noErr does not tell whether a flipper ran.
  return it->second.proc(dataDomain, dataType, id, data, size, currentlyNative, it->second.refcon);
}
