// The glyph window's meter bar: five value fields on the measurement
// toolbar (IDD_TOOLBAR_METER) that show what the current tool
// measures (pointer, offset from the reference point, a second point, a
// length and an angle) and the shown glyph's node counts.
//
// The toolbar's panes are rebuilt whenever the toolbar windows are laid
// out again, so the bar never keeps a pane it found: it looks the panes up
// by number each time and keeps their addresses only to compare. The
// field panes (class 'VxMf') draw through the bar that last bound them.
#pragma once

#include <cstdint>
#include <memory>

#include "base/ref_string.h"
#include "controls/image_list.h"
#include "controls/panels/property_sheet.h"
#include "framework/commands/command_ids.h"
#include "graphics/color_word.h"

class LPane;
struct METERINFO;

inline constexpr uint32_t kMeterToolbar = IDD_TOOLBAR_METER;
// The field panes, in field order.
inline constexpr int32_t kMeterFieldIDs[5] = {ID_METER_PANEL1, ID_METER_PANEL2, ID_METER_PANEL3, ID_METER_PANEL4,
                                              ID_METER_PANEL5};

// One value field: a white square with its symbol, and two rows of a label
// picture and a right-aligned value, dark when valid, grey when not.
class CMeterPanelField : public AFXHost {
 public:
  CMeterPanelField();
  ~CMeterPanelField() override = default;

  void InitColours();
  // Paints the field into `pane` (its own pane, found by the bar) now.
  virtual void Draw(LPane* pane);
  virtual void CopyFrom(const CMeterPanelField& other);
  virtual int32_t Probe() { return 1; }
  virtual int32_t SetTag(int32_t, int32_t, int32_t value) {
    tag = value;
    return 0;
  }

  CImageList* imageList = nullptr;  // the bar's, not owned
  const void* font = nullptr;       // the bar's, kept and copied only
  int32_t textHeight = 0;
  CRefString topText, bottomText;
  int32_t symbolImage = -1, topLabelImage = -1, bottomLabelImage = -1;
  int32_t topValid = 0, bottomValid = 0;
  COLORWORD squareColour = 0, areaColour = 0, validColour = 0, invalidColour = 0;
  int32_t tag = 0;
  // The pane last drawn into: compared, never used.
  const LPane* boundPane = nullptr;
};

// The bar's copy of a tool's measurement and the glyph's node counts.
struct METERRECORD {
  int32_t x = 0, y = 0;  // pointer
  int32_t secondX = 0, secondY = 0;
  int32_t refX = 0, refY = 0;  // reference point
  double first = 0.0, second = 0.0;
  uint16_t flags = 0;  // 0x1 x, 0x2 y, 0x4, 0x8 second pair, 0x10, 0x20 reals, 0x40 pointer relative to the second pair
  int32_t nodeCount = 0;
  int32_t selectedCount = 0;
};

class CMeterBar : public AFXLocalToolbarDialog {
 public:
  // `owner`: the glyph window whose values it shows.
  explicit CMeterBar(AFXHost* owner);
  ~CMeterBar() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  // Binds the fields to the panes of toolbar 209 (nothing without it).
  void AttachFields();
  // Fills the fields from the record and redraws them.
  void UpdateValues();
  // Copies a tool's report: the fields its flags name, the reference
  // point always, and the node counts.
  void TakeMeterInfo(const METERINFO& info, int32_t nodes, int32_t selected);
  // Redraws the five fields (re-binding first when the toolbar changed).
  void Redraw();
  // The field of a field pane's number, -1 for another.
  static int32_t FieldOfPane(int32_t paneID);
  // The open meter toolbar's view pane, and a field's pane in it.
  static LPane* FindBarPane();
  static LPane* FindFieldPane(int32_t field);

  CImageList images;
  int32_t digitWidth = 0;
  CMeterPanelField fields[5];
  std::unique_ptr<METERRECORD> record;
  const LPane* attachedPane = nullptr;  // compared, never used
  AFXHost* owner;
};

// Registers the field panes' class ('VxMf') with the kit.
void RegisterMeterPaneClass();
