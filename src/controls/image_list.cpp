// The image list: copies of pixmaps, strips cut from pictures and icons
// centred in offscreen images.
#include "controls/image_list.h"

#include "graphics/bitmap.h"
#include "graphics/ext_gworld.h"
#include "graphics/pixmap.h"
#include "graphics/pixmap_port.h"
#include "platform/qd/copy_bits.h"

// Keeps pixmap copies in a vector and addresses them by position. Create, or one of the strip
// functions, has to set the list's size first: AddIcon builds its image from that size and Draw
// uses it for the area to copy. Add, Replace and their bitmap forms store a copy as it comes,
// without comparing its size with the list's. Pointers handed out by GetImage and GetImageInfo
// stay owned by the list and end when that image is replaced or removed.
CImageList::CImageList() = default;

CImageList::~CImageList() { RemoveAll(); }

int CImageList::Create(int32_t width, int32_t height, uint32_t flags, int32_t, int32_t reserve) {
  width_ = width;
  height_ = height;
  flags_ = flags;
  images_.clear();
  // The test also keeps a negative count from turning into a huge size_t.
  if (reserve > 0) images_.reserve(size_t(reserve));
  return 1;
}

int CImageList::CreateFromResource(int16_t pictureID, int32_t width, int32_t reserve) {
  // Emptied before loading, so the list holds no old images when the throw below is taken.
  images_.clear();
  std::unique_ptr<CPixMap> strip = LoadPictureToPixMap(pictureID, 32);
  if (!strip) throw int32_t(kErrNilPointer);
  return CreateFromStrip(*strip, width, reserve);
}

int CImageList::CreateFromStrip(const CPixMap& strip, int32_t width, int32_t reserve) {
  images_.clear();
  if (width < 1) width = 1;  // a zero width would cut no images
  const Rect bounds = strip.GetBounds();
  width_ = width;
  height_ = strip.GetHeight();
  flags_ = uint32_t(strip.GetDepth());
  if (reserve > 0) images_.reserve(size_t(reserve));
  // Rounds up so that a remainder still gets an image: a strip 50 wide cut at 16 gives 65 / 16 =
  // 4, the last one starting at 48.
  const int32_t count = (strip.GetWidth() + width - 1) / width;
  for (int32_t k = 0; k < count; ++k) {
    Rect part{bounds.top, int16_t(bounds.left + k * width), bounds.bottom, int16_t(bounds.left + (k + 1) * width)};
    auto image = std::make_unique<CPixMap>(strip, &part, true);
    // Shifts the image by its part's origin, so that its coordinates begin at 0 and not at its
    // place in the strip.
    image->OffsetBounds(-part.left, -part.top);
    images_.push_back(std::move(image));
  }
  return 1;
}

int32_t CImageList::Add(const CPixMap& pixmap, const CPixMap*) {
  images_.push_back(std::make_unique<CPixMap>(pixmap, true));
  return int32_t(images_.size()) - 1;
}

int32_t CImageList::AddBitmap(const CBitmap& bitmap, const CBitmap*) {
  const CPixMap* pixmap = bitmap.GetPixMap();
  if (!pixmap) return -1;
  return Add(*pixmap);
}

int CImageList::Replace(int32_t index, const CPixMap& pixmap, const CPixMap*) {
  if (index < 0 || index >= GetImageCount()) return 0;
  images_[size_t(index)] = std::make_unique<CPixMap>(pixmap, true);
  return 1;
}

int CImageList::ReplaceBitmap(int32_t index, const CBitmap& bitmap, const CBitmap*) {
  const CPixMap* pixmap = bitmap.GetPixMap();
  if (!pixmap) return 0;
  return Replace(index, *pixmap);
}

int32_t CImageList::AddIcon(int16_t iconID) {
  CIconHandle icon = GetCIcon(iconID);
  if (!icon) return -1;
  const Rect iconBounds = icon->iconPMap.bounds;
  const int32_t iw = iconBounds.right - iconBounds.left, ih = iconBounds.bottom - iconBounds.top;
  // A 16 by 16 icon in a 32 by 32 list gets offsets of 8 and the rectangle 8 to 24. A larger icon
  // gets negative offsets and overhangs on both sides.
  const int32_t dh = (width_ - iw) / 2, dv = (height_ - ih) / 2;
  const Rect dest{int16_t(dv), int16_t(dh), int16_t(dv + ih), int16_t(dh + iw)};
  int32_t index = -1;
  try {
    LExtGWorld world(Rect{0, 0, int16_t(height_), int16_t(width_)}, 32, nullptr);
    if (world.BeginDrawing()) {
      PlotCIcon(&dest, icon);
      world.EndDrawing();
      images_.push_back(std::make_unique<CPixMap>(world, true));
      index = int32_t(images_.size()) - 1;
    }
  } catch (int16_t) {
  } catch (int32_t) {
  }
  DisposeCIcon(icon);
  return index;
}

int CImageList::Draw(void*, int32_t index, Point point, int16_t style) {
  if (index < 0 || index >= GetImageCount()) return 0;
  const CPixMap& image = *images_[size_t(index)];
  // The image's own top-left is the source origin, so bounds that do not begin at 0 draw correctly
  // too.
  const Rect b = image.GetBounds();
  DrawPixMapToPort(nullptr, point.h, point.v, width_, height_, image, b.left, b.top, style);
  return 1;
}

int CImageList::GetImageInfo(int32_t index, IMAGEINFO* info) const {
  if (!info || index < 0 || index >= GetImageCount()) return 0;
  info->image = images_[size_t(index)].get();
  info->mask = nullptr;
  info->reserved[0] = info->reserved[1] = 0;
  // This is the list's size, which may differ from that of the image itself.
  info->rect = Rect{0, 0, int16_t(height_), int16_t(width_)};
  return 1;
}

int CImageList::RemoveAll() {
  // Size and flags remain, so images can be added again without another Create.
  images_.clear();
  return 1;
}

const CPixMap* CImageList::GetImage(int32_t index) const {
  return index >= 0 && index < GetImageCount() ? images_[size_t(index)].get() : nullptr;
}
