/*
 * Asks for the options record anew on each call; the fallback is built once.
 */
#include "render/render_options.h"

const OPTIONS& RenderOptions() {
  static const OPTIONS defaults;
  const OPTIONS* o = AfxGetOptions();
  return o ? *o : defaults;
}
