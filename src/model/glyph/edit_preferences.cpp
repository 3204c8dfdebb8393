/*
 * Every getter asks for the program's options record anew on each call and falls back to a fixed
 * value while there is none.
 */
#include "model/glyph/edit_preferences.h"

#include "framework/settings/options.h"

int EDITPREFERENCES::MultiMasterNodes() {
  const OPTIONS* o = AfxGetOptions();
  return o ? o->EditShowMasterPoints : 0;
}

int EDITPREFERENCES::EditNotFillOpen() {
  const OPTIONS* o = AfxGetOptions();
  return o ? o->EditNotFillOpen : 1;
}

int EDITPREFERENCES::RemoveZeroKerning() {
  const OPTIONS* o = AfxGetOptions();
  return o ? o->RemoveZeroKerning : 0;
}
