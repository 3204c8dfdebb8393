/*
 * Wraps colour icons in references and draws them scaled, dimmed or darkened. Both getters clear
 * the result first, load the icon from a picture or by resource ID, and hand out a reference that
 * owns it; ReleaseIconRef frees the two together. The plot calls find a place with IconPlace,
 * except for kAlignNone in PlotCIconHandle, and share PlotTransformed, which makes a changed copy
 * just for the one drawing.
 */
#include "platform/carbon/icon_refs.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/data_dir.h"
#include "platform/qd/png_file.h"
#include "platform/qd/port.h"

struct OpaqueIconRef {
  CIconHandle icon = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

namespace {

// Takes over the icon: from here on ReleaseIconRef disposes it. The size is read from the bounds
// once and kept for PlotIconRef.
IconRef NewIconRef(CIconHandle icon) {
  auto* ref = new OpaqueIconRef;
  ref->icon = icon;
  ref->width = icon->iconPMap.bounds.right - icon->iconPMap.bounds.left;
  ref->height = icon->iconPMap.bounds.bottom - icon->iconPMap.bounds.top;
  return ref;
}

}  // namespace

OSErr GetIconRef(int16_t, OSType, OSType iconType, IconRef* icon) {
  if (!icon) return paramErr;
  *icon = nullptr;
  std::string name = FourCCToString(iconType);
  // Only letters and digits name a picture file.
  if (!std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(uint8_t(c)); })) return noSuchIconErr;
  vx::ARGBImage image;
  if (!vx::ReadPNGImage((vx::ApplicationDataDir() / "icons" / (name + ".png")).string(), image, nullptr, 512, 512))
    return noSuchIconErr;
  const std::vector<uint32_t> argb = vx::ARGBWords(image);
  CIconHandle pixels = NewCIconFromARGB(argb.data(), image.width, image.height);
  if (!pixels) return noSuchIconErr;
  *icon = NewIconRef(pixels);
  return noErr;
}

OSErr GetIconRefFromIconFamily(int16_t resourceID, IconRef* icon) {
  if (!icon) return paramErr;
  *icon = nullptr;
  CIconHandle family = GetCIcon(resourceID);
  if (!family) return noSuchIconErr;
  *icon = NewIconRef(family);
  return noErr;
}

OSErr ReleaseIconRef(IconRef icon) {
  if (!icon) return paramErr;
  DisposeCIcon(icon->icon);
  delete icon;
  return noErr;
}

namespace {

// Where an icon of the size goes in the rectangle: scaled down to fit,
// keeping its proportions, and centred or at the top-left.
Rect IconPlace(const Rect& box, int32_t width, int32_t height, IconAlignmentType align) {
  const int32_t boxW = box.right - box.left, boxH = box.bottom - box.top;
  int32_t w = width, h = height;
  if (w > boxW || h > boxH) {
    // Compares the proportions by cross products in 64 bits, so nothing is rounded or overflows. A
    // 32 by 32 icon in a box 16 wide and 24 high gives 768 > 512: the width limits, the icon
    // becomes 16 by 16, and centring moves it down by 4. The max keeps a very thin icon at least
    // one pixel thick.
    if (int64_t(w) * boxH > int64_t(h) * boxW) {
      h = std::max<int32_t>(1, int32_t(int64_t(h) * boxW / w));
      w = boxW;
    } else {
      w = std::max<int32_t>(1, int32_t(int64_t(w) * boxH / h));
      h = boxH;
    }
  }
  int32_t left = box.left, top = box.top;
  if (align == kAlignAbsoluteCenter) {
    left += (boxW - w) / 2;
    top += (boxH - h) / 2;
  }
  return Rect{int16_t(top), int16_t(left), int16_t(top + h), int16_t(left + w)};
}

// Plots the icon, or a transformed copy of it.
void PlotTransformed(const Rect& r, CIconHandle icon, IconTransformType transform) {
  if (transform != kTransformDisabled && transform != kTransformSelected) {
    PlotCIcon(&r, icon);
    return;
  }
  CIconHandle copy = NewTransformedCIcon(icon, transform, CurrentPort().rgbBkColor);
  // If no copy could be made the plain icon is drawn rather than nothing.
  PlotCIcon(&r, copy ? copy : icon);
  DisposeCIcon(copy);
}

}  // namespace

CIconHandle NewTransformedCIcon(CIconHandle icon, IconTransformType transform, const RGBColor& background) {
  if (!icon) return nullptr;
  const Rect& b = icon->iconPMap.bounds;
  const int32_t width = b.right - b.left, height = b.bottom - b.top;
  // The loop below reads four bytes for each pixel, so an icon with fewer is refused here.
  if (width <= 0 || height <= 0 || icon->pixels.size() < size_t(width) * size_t(height) * 4) return nullptr;
  const uint32_t backdrop[3] = {uint32_t(background.red >> 8), uint32_t(background.green >> 8),
                                uint32_t(background.blue >> 8)};
  std::vector<uint32_t> argb(size_t(width) * size_t(height));
  for (size_t i = 0; i < argb.size(); ++i) {
    // Icon pixels are colour words: bytes alpha, red, green, blue.
    const uint8_t* p = &icon->pixels[i * 4];
    uint32_t c[3] = {p[1], p[2], p[3]};
    // A component of 100 becomes (100 + 255 + 1) / 2 = 178 when dimmed towards white, and 66 when
    // darkened. Alpha is left alone. Any transform but kTransformDisabled darkens here, which is
    // why PlotTransformed lets just the two known ones through.
    for (int k = 0; k < 3; ++k) c[k] = transform == kTransformDisabled ? (c[k] + backdrop[k] + 1) / 2 : c[k] * 2 / 3;
    argb[i] = (uint32_t(p[0]) << 24) | (c[0] << 16) | (c[1] << 8) | c[2];
  }
  CIconHandle copy = NewCIconFromARGB(argb.data(), width, height);
  // The same pixels are masked as in the original.
  if (copy && copy->maskBits.size() == icon->maskBits.size())
    std::copy(icon->maskBits.begin(), icon->maskBits.end(), copy->maskBits.begin());
  return copy;
}

OSErr PlotCIconHandle(const Rect* rect, IconAlignmentType align, IconTransformType transform, CIconHandle icon) {
  if (!rect || !icon) return paramErr;
  // An empty rectangle counts as success with nothing drawn, and IconPlace never sees a box
  // without a size.
  if (rect->right <= rect->left || rect->bottom <= rect->top) return noErr;
  const Rect& b = icon->iconPMap.bounds;
  const Rect r = align == kAlignNone ? *rect : IconPlace(*rect, b.right - b.left, b.bottom - b.top, align);
  PlotTransformed(r, icon, transform);
  return noErr;
}

OSErr PlotIconRef(const Rect* rect, IconAlignmentType align, IconTransformType transform, IconServicesUsageFlags,
                  IconRef icon) {
  if (!rect || !icon || !icon->icon) return paramErr;
  if (rect->right <= rect->left || rect->bottom <= rect->top) return noErr;
  PlotTransformed(IconPlace(*rect, icon->width, icon->height, align), icon->icon, transform);
  return noErr;
}
