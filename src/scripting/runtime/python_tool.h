// PYTHONTOOL: a glyph window tool written by the user in Python. The main
// frame names the module (its script-tool selector); the tool makes one
// instance of the module's class "Tool" and hands it the mouse: "down",
// "up", "move", "rdown", "rup" get (x, y, flags) in canvas pixels and the
// tool's mouse flags. Whatever the script changes goes through the
// scripting objects; the tool itself changes nothing of the glyph. From a
// press to its release the tool holds a pause of the model's glyph
// changes: the script keeps its own undo steps.
#pragma once

#include <cstdint>
#include <optional>

#include "base/ref_string.h"
#include "model/font/glyph_change_scope.h"
#include "windows/glyphwindow/tool.h"

struct _object;

class PYTHONTOOL : public TOOL {
 public:
  PYTHONTOOL(CEditWnd* canvas, TOOL* parent);
  ~PYTHONTOOL() override;

  void ChooseCursor() override;
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnRButtonDown(uint32_t flags, uint32_t point) override;
  void OnRButtonUp(uint32_t flags, uint32_t point) override;
  bool WantsRightButton(uint32_t flags, uint32_t point) override;
  void Paint(AFXDC* dc) override;

  // The instance of the user's class (a new reference; null: inert).
  ::_object* instance = nullptr;
  CRefString moduleName;
  int32_t hasPaint = 0;
  int32_t hasDown = 0;
  int32_t hasUp = 0;
  int32_t hasRightDown = 0;
  int32_t hasRightUp = 0;
  int32_t hasMove = 0;
  int32_t buttonDown = 0;
  // Held from a press to its release.
  std::optional<GLYPHCHANGE::PAUSE> stroke;

  // Drops the instance before the interpreter goes (the tool turns inert).
  void ReleaseInstance();

 private:
  // Calls the instance's method with (x, y, flags); the result's integer
  // value when it is an int (0 otherwise, also after an exception, which
  // is printed).
  long Call(const char* method, uint32_t flags, uint32_t point);
};

namespace vx::script {
// Puts the tool in the canvas's tool-maker table.
void RegisterPythonTool();
// Drops every tool's instance and the held module, dictionary and class:
// the runtime calls it before finalising the interpreter.
void ReleasePythonTools();
}  // namespace vx::script
