// Buttons that look like text: CTextButton ('TxBt') draws its title in a
// colour of its own and inverts while pressed; CURLButton ('UtBt') shows a
// blue title and opens the web address it holds (from "http://" on) in
// the user's browser, through the opener that takes only web and mail
// addresses.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kit/controls.h"

class CTextButton : public LControlPane {
 public:
  // The control's fields and title, then the text traits and the
  // selected style (16 bits each).
  explicit CTextButton(LStream* stream);

  RGBColor textColor{0, 0, 0};
  int16_t textTraits = 0;
  int16_t selectedStyle = 0;
  bool IsHilited() const { return hilited_; }

 protected:
  void DrawSelf() override;
  void HotSpotAction(int16_t hotSpot, bool currInside, bool prevInside) override;
  void ActivateSelf() override { Refresh(); }
  void DeactivateSelf() override { Refresh(); }
};

class CURLButton : public CTextButton {
 public:
  explicit CURLButton(LStream* stream);
  // The new title; the frame is erased first so no part of a longer old
  // title stays. The address keeps its first value.
  void SetText(const std::string& utf8) override;
  const std::string& GetURL() const { return url_; }

 protected:
  // No pressed feedback.
  void HotSpotAction(int16_t, bool, bool) override {}
  void HotSpotResult(int16_t hotSpot) override;
  void AdjustMouseSelf(Point portPt, const EventRecord& event, RgnHandle mouseRgn) override;

 private:
  std::string url_;
};
