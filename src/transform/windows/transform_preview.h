// The program editor's preview: one glyph through the program step by
// step, in four views (the original, then the result of each action), a
// scroll bar along the steps, the glyph chosen by name, and the detailed
// drawing. It works on copies and never changes the font.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/weight_vector.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/buttons/control_wrappers.h"
#include "framework/dialogs.h"
#include "transform/preview_place.h"

class CSampleWnd;
class FONT;
class GLYPH;

class CTransformPreview : public AFXDialog {
 public:
  static constexpr int32_t kLayout = 299;
  explicit CTransformPreview(AFXHost* editor);
  ~CTransformPreview() override;

  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnCancel() override;
  void OnClose() override { OnCancel(); }
  void OnUnhandledNotify(uint32_t, uint32_t, LPARAM) override {}
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  virtual void OnGlyphChosen();
  virtual void OnDetailsChanged();
  void OnHScroll(int32_t code, int32_t position);
  // The views share the new client width (w, h), their captions under
  // them and the scroll bar below, the margins as laid out.
  void OnSize(int32_t width, int32_t height);

  // The results again from the font's glyph and the current program.
  void Recompute();
  void FillViews();
  void SetMaster(int32_t master);
  // The glyphs the combo offers (their indices) and the one shown.
  void SetGlyphChoices(const std::vector<int32_t>& glyphs, int32_t shown);

  FONT* font = nullptr;
  int32_t glyphIndex = -1;
  int32_t firstStep = 0;
  int32_t details = 1;
  std::vector<std::unique_ptr<GLYPH>> results;
  std::array<std::unique_ptr<CSampleWnd>, 4> views;
  std::vector<int32_t> choices;
  // Told when the person hides the preview (the editor's button comes back).
  std::function<void()> onHidden;
  WEIGHTVECTOR weights;
  CComboBox glyphs;
  CScrollBar scroll;

 private:
  int32_t Master() const;
  void ApplyDetails();
};
