// Shared by the transformation tests: the messages the actions send and
// the glyph changes a font tells, recorded while a test runs, and a
// current program made from steps.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "transform/action_kinds.h"
#include "transform/transform_program.h"

inline std::vector<std::pair<uint32_t, intptr_t>>& Sent() {
  static std::vector<std::pair<uint32_t, intptr_t>> sent;
  return sent;
}

inline intptr_t Record(uint32_t message, intptr_t wParam, intptr_t) {
  Sent().emplace_back(message, wParam);
  return 0;
}

// The ends of glyph changes a listened font tells, recorded beside the
// messages: a glyph of a small run, or any other (glyph -1: a whole run).
inline constexpr uint32_t kToldRunGlyph = 1, kToldGlyph = 2;
inline void ListenTo(FONT& font) {
  font.glyphEvent = [](int code, FONT*, intptr_t data) {
    if (code != FONT::geGlyphChanged) return;
    const auto* notice = reinterpret_cast<const GLYPHNOTICE*>(data);
    Sent().emplace_back(notice->inRun ? kToldRunGlyph : kToldGlyph, notice->glyph);
  };
}

// The current program becomes these steps: (kind, parameter text).
inline void SetProgram(std::initializer_list<std::pair<int, const char*>> steps) {
  FreeTransformProgram();
  for (auto [type, text] : steps) {
    ACTION_BASE* a = ACTION_BASE::Create(type, nullptr);
    a->ParseParameters(text);
    AppendToProgram(a);
  }
}
