// CImageList: a list of equally sized small images (icons of list and tree
// controls, bars and toolbars). The list owns a copy of every image and
// draws one by index at a point of the current port. Images come from a
// pixmap, from a picture cut into a strip of images, or from a colour icon
// centred in a new image.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/mac_types.h"

class CPixMap;
class CBitmap;
struct PixMap;

// What GetImageInfo fills in; the mask is always null.
struct IMAGEINFO {
  CPixMap* image = nullptr;
  CPixMap* mask = nullptr;
  int32_t reserved[2] = {0, 0};
  Rect rect{0, 0, 0, 0};
};

class CImageList {
 public:
  CImageList();
  virtual ~CImageList();
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  // Sets the size and flags and the count to 0; images held before are
  // dropped from the list (call it on an empty list).
  int Create(int32_t width, int32_t height, uint32_t flags, int32_t initial, int32_t reserve);
  // The picture resource cut into images `width` wide (the last one may be
  // cut short); throws the integer 'nilP' when the picture is missing.
  int CreateFromResource(int16_t pictureID, int32_t width, int32_t reserve);
  // The same over a strip already in memory (its own bounds).
  int CreateFromStrip(const CPixMap& strip, int32_t width, int32_t reserve);
  // A copy of the pixmap; answers its index.
  int32_t Add(const CPixMap& pixmap, const CPixMap* mask = nullptr);
  int32_t AddBitmap(const CBitmap& bitmap, const CBitmap* mask = nullptr);
  int Replace(int32_t index, const CPixMap& pixmap, const CPixMap* mask = nullptr);
  int ReplaceBitmap(int32_t index, const CBitmap& bitmap, const CBitmap* mask = nullptr);
  // The colour icon (data/icons/<id>.png) centred in a new image; -1 when
  // it is missing or the image cannot be made.
  int32_t AddIcon(int16_t iconID);
  // Image `index` with its top-left at the point of the current port,
  // drawn the list's size; 0 for an index out of range.
  int Draw(void* dc, int32_t index, Point point, int16_t style);
  int GetImageInfo(int32_t index, IMAGEINFO* info) const;
  int RemoveAll();

  int32_t GetImageCount() const { return int32_t(images_.size()); }
  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  uint32_t GetFlags() const { return flags_; }
  const CPixMap* GetImage(int32_t index) const;

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  uint32_t flags_ = 0;
  std::vector<std::unique_ptr<CPixMap>> images_;
};
