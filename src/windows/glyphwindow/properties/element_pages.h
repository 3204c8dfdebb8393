// The Properties pages of single elements of a glyph beyond its nodes:
// guides of the glyph (CGuideProp) and of the font (CGlobalGuideProp),
// hints (CHintProp) and links (CPropLink), anchors (CPropAnchors) and
// components (CPropComponent).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windows/glyphwindow/properties/property_panel.h"

class GLYPHGUIDES;

// A typed angle in degrees ("," read as "."), false when it does not read.
bool ReadAngleText(const std::string& text, double* degrees);
// The stored slant of a guide at an angle: tan(angle) x 10000 rounded, the
// angle held within -45 to 45 degrees.
int16_t GuideSlantOfAngle(double degrees);
// A typed scale in percent ("," read as "."), 100 when it does not read.
double ReadPercentText(const std::string& text);

class CGuideProp : public CParentProperty {
 public:
  CGuideProp();
  void Apply(FGEDIT* window, int32_t mode) override;
  void Update(FGEDIT* window, intptr_t value, int32_t mode) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  // The guides the page edits (the glyph's or the font's), null without.
  virtual GLYPHGUIDES* Container(FGEDIT* window, bool create);
  // The glyph index changes are announced with (-1: the font's guides).
  virtual int32_t AnnouncedGlyph(FGEDIT* window);

  int32_t index = -1;
  int32_t position = 0;
  std::string angle, name;
  int32_t defaultColor = 1;
  int32_t color = -1;
};

class CGlobalGuideProp : public CGuideProp {
 public:
  GLYPHGUIDES* Container(FGEDIT* window, bool create) override;
  int32_t AnnouncedGlyph(FGEDIT* window) override;
};

class CHintProp : public CParentProperty {
 public:
  CHintProp();
  void Apply(FGEDIT* window, int32_t mode) override;
  void Update(FGEDIT* window, intptr_t value, int32_t mode) override;

  int32_t position = 0, width = 0;
};

class CPropLink : public CParentProperty {
 public:
  CPropLink();
  void Apply(FGEDIT* window, int32_t mode) override;
  void Update(FGEDIT* window, intptr_t value, int32_t mode) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  // Links are written on Return and when the panel moves on, not when a
  // field is left.
  void OnFieldDone(int32_t) override {}

  int32_t first = 0, second = 0, ghost = 0;
};

class CPropAnchors : public CParentProperty {
 public:
  CPropAnchors();
  int OnInitDialog() override;
  void Update(FGEDIT* window, intptr_t value, int32_t mode) override;
  void Apply(FGEDIT* window, int32_t mode) override;
  void OnReturn() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  // Rebuilds the list from the glyph's anchors.
  void Rebuild();
  // Makes anchor i current (-1: none); pending edits of another anchor
  // are written first.
  void SelectAnchor(int32_t i);
  // Writes the name and position of the current anchor when they changed.
  void ApplyValues();

  FGEDIT* window = nullptr;
  int32_t filling = 0;
  int32_t x = 0, y = 0;
};

class CPropComponent : public CParentProperty {
 public:
  CPropComponent();
  void Update(FGEDIT* window, intptr_t value, int32_t mode) override;
  // Changes nothing: only the apply button and Return write the values.
  void Apply(FGEDIT*, int32_t) override {}
  void OnReturn() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  int OnInitDialog() override;
  void ApplyValues();
  // Fills the name combo with the glyphs a component may refer to: every
  // named glyph of the font but composites, "uniXXXX" names, names that
  // begin with "_" and the null glyphs.
  void FillGlyphList(const FONT* font);
  void ForgetFont(const FONT* gone) override {
    if (listedFont == gone) listedFont = nullptr;
  }

  FGEDIT* window = nullptr;
  int32_t component = -1;
  const FONT* listedFont = nullptr;
  // The combo's row of each glyph index, 0 for a glyph not listed.
  std::vector<int32_t> rowOfGlyph;
};

// Whether a glyph may be offered as a component's glyph.
bool ListedAsComponentGlyph(const GLYPH* g);
