// The byte-order flipper registry of the Resource Manager stand-in (Core
// Endian's calls). Resources are stored big-endian; a program registers a
// flip routine per resource type whose layout only it knows, and the
// Resource Manager runs it on the data as a resource is loaded (big-endian
// to the processor's order) and as it is written back (the other way).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/mac_types.h"

// (domain, type, resource ID, data, size, data-is-native, reference).
using CoreEndianFlipProc = OSStatus (*)(OSType dataDomain, OSType dataType, int16_t id, void* data, size_t size,
                                        Boolean currentlyNative, void* refcon);
inline constexpr OSType kCoreEndianResourceManagerDomain = FourCC("rsrc");

OSStatus CoreEndianInstallFlipper(OSType dataDomain, OSType dataType, CoreEndianFlipProc proc, void* refcon);
OSStatus CoreEndianRemoveFlipper(OSType dataDomain, OSType dataType);
// Runs the flipper of the type: noErr when there is none (the data stays).
OSStatus CoreEndianFlipData(OSType dataDomain, OSType dataType, int16_t id, void* data, size_t size,
                            Boolean currentlyNative);
bool CoreEndianHasFlipper(OSType dataDomain, OSType dataType);
