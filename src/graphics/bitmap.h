// CBitmap: the Windows-named bitmap object over a CPixMap it owns.
#pragma once

#include <cstddef>
#include <memory>

#include "graphics/gdi_objects.h"
#include "graphics/pixmap.h"

class CBitmap : public CGdiObject {
 public:
  CBitmap() = default;
  ~CBitmap() override = default;
  void Apply() override {}

  // The picture resource as a 32-bit pixmap; non-zero on success (the
  // previous pixmap is gone either way).
  int LoadBitmap(int16_t resourceId);
  // A pixmap of (0, 0, width, height) at bitsPerPixel over the caller's
  // bits (used in place, not copied), with rows of whole 16-bit words for
  // the depth. planes is ignored. Non-zero on success; on failure the
  // previous pixmap is gone and there is none.
  int CreateBitmap(int width, int height, int planes, int bitsPerPixel, const void* bits);
  // Copies count bytes into the pixmap when there is one; answers count.
  size_t SetBitmapBits(size_t count, const void* bits);
  CPixMap* GetPixMap() { return m_pixMap.get(); }
  const CPixMap* GetPixMap() const { return m_pixMap.get(); }

 private:
  std::unique_ptr<CPixMap> m_pixMap;
};
