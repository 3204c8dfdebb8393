// Help tags: the small yellow note the Help Manager shows beside a part of
// a window (a tool tip). One tag is shown at a time, in a window of the
// help layer, beside the hot rectangle it explains and kept on the screen;
// the program hides it when the note no longer applies. Texts are UTF-8.
#pragma once

#include <string>

#include "platform/carbon/carbon_windows.h"

using HMContentType = UInt32;
using HMTagDisplaySide = int16_t;
enum : HMContentType { kHMNoContent = FourCC("none"), kHMCFStringContent = FourCC("cfst") };
enum : HMTagDisplaySide {
  kHMDefaultSide = 0,
  kHMOutsideTopScriptAligned = 1,
  kHMOutsideLeftCenterAligned = 2,
  kHMOutsideBottomScriptAligned = 3,
  kHMOutsideRightCenterAligned = 4,
};
enum : int { kHMMinimumContentIndex = 0, kHMMaximumContentIndex = 1 };
enum : OSStatus { hmHelpManagerNotInited = -855 };

struct HMHelpContent {
  HMContentType contentType = kHMNoContent;
  std::string tagString;  // stands for the CFString of kHMCFStringContent
};

struct HMHelpContentRec {
  SInt32 version = 0;
  Rect absHotRect;  // global coordinates
  HMTagDisplaySide tagSide = kHMDefaultSide;
  HMHelpContent content[2];
};

// Shows the minimum content's text beside the hot rectangle (hiding the
// tag shown before); paramErr without text.
OSStatus HMDisplayTag(const HMHelpContentRec* content);
OSStatus HMHideTag();
// While tags are switched off, HMDisplayTag shows nothing.
OSStatus HMSetHelpTagsDisplayed(Boolean display);
Boolean HMAreHelpTagsDisplayed();
// The window of the tag shown now, or none.
WindowRef HMGetTagWindow();
// Menus open over every window, help windows included: a tag or tip left
// under a menu would be covered by it. The menus say when one opens and
// when it closes again; an opening menu hides every help window, and no
// tag shows while a menu is open (callers of their own tips ask first).
void HMMenuOpened();
void HMMenuClosed();
bool HMIsMenuOpen();
