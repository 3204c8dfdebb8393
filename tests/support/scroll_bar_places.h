// Where a text view's own scroll bars lie: the vertical one along its right
// edge, the horizontal one along its bottom edge, both inside the page that
// holds them.
#pragma once

#include <gtest/gtest.h>

template <class Host>
void ExpectBarsAlongTheTextsEdges(Host& page, Host& text, Host& vertical, Host& horizontal) {
  Rect pageRect{}, textRect{}, vb{}, hb{};
  page.GetWindowRect(&pageRect);
  text.GetWindowRect(&textRect);
  vertical.GetWindowRect(&vb);
  horizontal.GetWindowRect(&hb);
  EXPECT_EQ(vb.left, textRect.right);
  EXPECT_EQ(hb.top, textRect.bottom);
  EXPECT_LE(vb.right, pageRect.right);
  EXPECT_LE(hb.bottom, pageRect.bottom);
}
