// What the element types of this folder need from the Glyph, Font and Hint
// types, which live in the folder above: the objects layer fills these
// hooks when it registers its types. A hook left null makes the operation
// that needs it raise "<Type>.<method> is not available yet".
#pragma once

#include "scripting/py_support.h"

class FONT;
class GLYPH;
class IMAGE;

namespace vx::script {

struct OwnerHooks {
  // The font holding the glyph of a Glyph wrapper, or null (an orphan glyph).
  FONT* (*fontOfGlyph)(PyObject* glyphWrapper) = nullptr;
  // The GLYPH of a Glyph wrapper, or null when `o` is not a Glyph.
  GLYPH* (*glyphOf)(PyObject* o) = nullptr;
  // The FONT of a Font wrapper, or null when `o` is not a Font.
  FONT* (*fontOf)(PyObject* o) = nullptr;
  // A new orphan Glyph wrapper owning `glyph`.
  PyObject* (*newOrphanGlyph)(GLYPH* glyph) = nullptr;
  // A new Hint wrapper showing hint `index` of the glyph's horizontal
  // (direction 0) or vertical (1) hints.
  PyObject* (*newHintView)(PyObject* glyphWrapper, int direction, int index) = nullptr;
  // Whether `o` is a Hint; its direction and index (-1 for an orphan).
  bool (*hintPlace)(PyObject* o, int* direction, int* index) = nullptr;
  // A new sequence of Hints over alignment zone list `which` (0 top,
  // 1 bottom, 2 base top, 3 base bottom) of the TTH wrapper `tth`.
  PyObject* (*newZoneList)(PyObject* tth, int which) = nullptr;
  // The bitmap of an Image, or null when `o` is not an Image.
  const IMAGE* (*imageOf)(PyObject* o) = nullptr;
};

OwnerHooks& Hooks();
// RuntimeError "<Type>.<method> is not available yet".
[[noreturn]] void ThrowNotAvailable(const char* type, const char* method);

}  // namespace vx::script
