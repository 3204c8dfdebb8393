// The window program's registration against the written list of parts not
// yet built: every window, dialog and tool kind the main frame or a glyph
// window makes by kind either has a maker once the program's parts are
// registered, or is on the list. A part that gains its maker leaves the
// list; a kind that loses its maker, or a new kind without one, is noticed.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/frame_objects.h"
#include "programs/window_parts.h"
#include "windows/glyphwindow/tool.h"

namespace {

using PartKind = std::variant<FrameObjectKind, FrameDialogKind, ToolMakerKind>;

struct NotYetBuilt {
  PartKind kind;
  const char* what;
};

// One part a line, so that the work that builds one takes its line away.
// Every part has its maker now.
const std::vector<NotYetBuilt> kNotYetBuilt = {};

std::string Name(const PartKind& kind) {
  if (const auto* object = std::get_if<FrameObjectKind>(&kind))
    return "FrameObjectKind " + std::to_string(int32_t(*object));
  if (const auto* dialog = std::get_if<FrameDialogKind>(&kind))
    return "FrameDialogKind " + std::to_string(int32_t(*dialog));
  return "ToolMakerKind " + std::to_string(int32_t(std::get<ToolMakerKind>(kind)));
}

bool HasMaker(const PartKind& kind) {
  if (const auto* object = std::get_if<FrameObjectKind>(&kind)) return HasFrameObject(*object);
  if (const auto* dialog = std::get_if<FrameDialogKind>(&kind)) return HasFrameDialog(*dialog);
  return HasToolMaker(std::get<ToolMakerKind>(kind));
}

const NotYetBuilt* Listed(const PartKind& kind) {
  for (const NotYetBuilt& part : kNotYetBuilt)
    if (part.kind == kind) return &part;
  return nullptr;
}

TEST(PartsNotYetBuilt, EveryKindWithoutAMakerIsListedAndNoListedKindHasOne) {
  ResetFrameObjects();
  ResetToolMakers();
  RegisterWindowParts();
  std::vector<PartKind> kinds;
  for (int32_t k = 0; k < int32_t(FrameObjectKind::kCount); ++k) kinds.push_back(FrameObjectKind(k));
  for (int32_t k = 0; k < int32_t(FrameDialogKind::kCount); ++k) kinds.push_back(FrameDialogKind(k));
  for (int32_t k = 0; k < int32_t(ToolMakerKind::kCount); ++k) kinds.push_back(ToolMakerKind(k));
  for (const PartKind& kind : kinds) {
    const NotYetBuilt* listed = Listed(kind);
    if (HasMaker(kind))
      EXPECT_EQ(listed, nullptr) << Name(kind) << " (" << listed->what << ") has a maker now: take it off the list";
    else
      EXPECT_NE(listed, nullptr) << Name(kind) << " has no maker and is not on the list of parts not yet built";
  }
  ResetFrameObjects();
  ResetToolMakers();
}

}  // namespace
