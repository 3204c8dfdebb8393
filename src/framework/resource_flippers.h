// Byte-order flippers for the three resource types whose layouts only this
// program knows: 'NoPt', 'BNDL' and 'opT4'. They are registered with the
// Resource Manager stand-in at start-up, which runs them as such resources
// are loaded (big-endian to the processor's order) and written back. Every
// count is checked against the resource's size before any byte is swapped:
// a resource whose counts reach past its end, or a 'NoPt' list longer than
// its room of 10, is refused with -50 and left as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "platform/mac_types.h"

// A flip routine: (data, size, data-is-native) -> success.
using ResourceFlipRoutine = bool (*)(uint8_t* data, size_t size, bool currentlyNative);

struct FlipperRegistry {
  std::map<OSType, ResourceFlipRoutine> routines;
};

bool FlipNoPt(uint8_t* data, size_t size, bool currentlyNative);
bool FlipBNDL(uint8_t* data, size_t size, bool currentlyNative);
bool FlipOpT4(uint8_t* data, size_t size, bool currentlyNative);

// Creates the registry and installs the common flipper for each type in the
// resource-manager domain; the caller keeps the registry until it calls
// RemoveResourceFlippers.
FlipperRegistry* InstallResourceFlippers();
void RemoveResourceFlippers(FlipperRegistry* registry);
// The platform's callback: -50 for no data, no size, no registry, a type the
// registry lacks or a routine that fails; else 0.
OSStatus CommonResourceFlipper(OSType domain, OSType type, int16_t id, void* data, size_t size, Boolean currentlyNative,
                               void* refcon);
