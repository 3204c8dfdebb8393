// The preview window's place in the settings.
#include "transform/preview_place.h"

#include "framework/settings/profile_store.h"

// The size keys count only while sizeSet is nonzero, because Save writes them in either case. With
// sizeSet 0 and a stored width of 100, the width held here stays untouched.
void TRANSFORMPREVIEWPLACE::Load() {
  CProfileStore* store = AfxGetProfileStore();
  // Without a store the members keep the values they hold.
  if (!store) return;
  sizeSet = store->GetInt("General", "TransformPreviewSizeSet", sizeSet);
  if (sizeSet) {
    width = store->GetInt("General", "TransformPreviewSize_x", width);
    height = store->GetInt("General", "TransformPreviewSize_y", height);
  }
  left = store->GetInt("General", "TransformPreviewPos_x", left);
  top = store->GetInt("General", "TransformPreviewPos_y", top);
  details = store->GetInt("General", "TransformPreviewDetails", details);
}

void TRANSFORMPREVIEWPLACE::Save() const {
  CProfileStore* store = AfxGetProfileStore();
  if (!store) return;
  store->WriteInt("General", "TransformPreviewDetails", details);
  store->WriteInt("General", "TransformPreviewSizeSet", sizeSet);
  store->WriteInt("General", "TransformPreviewSize_x", width);
  store->WriteInt("General", "TransformPreviewSize_y", height);
  store->WriteInt("General", "TransformPreviewPos_x", left);
  store->WriteInt("General", "TransformPreviewPos_y", top);
}

TRANSFORMPREVIEWPLACE& TheTransformPreviewPlace() {
  // Built on the first call and shared by every caller, so values read by Load stay in place until
  // Save writes them.
  static TRANSFORMPREVIEWPLACE place;
  return place;
}
