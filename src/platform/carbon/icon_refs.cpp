#include "platform/carbon/icon_refs.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/data_dir.h"
#include "platform/qd/png_file.h"

struct OpaqueIconRef {
  CIconHandle icon = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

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
  auto* ref = new OpaqueIconRef;
  ref->icon = NewCIconFromARGB(argb.data(), image.width, image.height);
  ref->width = image.width;
  ref->height = image.height;
  *icon = ref;
  return noErr;
}

OSErr ReleaseIconRef(IconRef icon) {
  if (!icon) return paramErr;
  DisposeCIcon(icon->icon);
  delete icon;
  return noErr;
}

OSErr PlotIconRef(const Rect* rect, IconAlignmentType align, IconTransformType, IconServicesUsageFlags, IconRef icon) {
  if (!rect || !icon || !icon->icon) return paramErr;
  const int32_t boxW = rect->right - rect->left, boxH = rect->bottom - rect->top;
  if (boxW <= 0 || boxH <= 0) return noErr;
  // Scaled down to fit, keeping its proportions.
  int32_t w = icon->width, h = icon->height;
  if (w > boxW || h > boxH) {
    if (int64_t(w) * boxH > int64_t(h) * boxW) {
      h = std::max<int32_t>(1, int32_t(int64_t(h) * boxW / w));
      w = boxW;
    } else {
      w = std::max<int32_t>(1, int32_t(int64_t(w) * boxH / h));
      h = boxH;
    }
  }
  int32_t left = rect->left, top = rect->top;
  if (align == kAlignAbsoluteCenter) {
    left += (boxW - w) / 2;
    top += (boxH - h) / 2;
  }
  Rect r{int16_t(top), int16_t(left), int16_t(top + h), int16_t(left + w)};
  PlotCIcon(&r, icon->icon);
  return noErr;
}
