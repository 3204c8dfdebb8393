// The makers and runners of the objects the main frame makes by kind.
#include "app/frame_objects.h"

#include <array>

namespace {

// Value-initialised, so each slot starts as a null pointer, the mark of a kind that nobody
// registered.
struct FrameObjectTables {
  std::array<FrameObjectMaker, size_t(FrameObjectKind::kCount)> makers{};
  std::array<FrameDialogRunner, size_t(FrameDialogKind::kCount)> runners{};
};

// The table is built on the first call, so a registration works however early it runs.
FrameObjectTables& Tables() {
  static FrameObjectTables tables;
  return tables;
}

// The signed check turns away negative values and the second one kCount itself, so a kind that
// passes is a valid array index.
bool ValidKind(FrameObjectKind kind) { return int32_t(kind) >= 0 && kind < FrameObjectKind::kCount; }
bool ValidDialog(FrameDialogKind kind) { return int32_t(kind) >= 0 && kind < FrameDialogKind::kCount; }

}  // namespace

void RegisterFrameObject(FrameObjectKind kind, FrameObjectMaker maker) {
  // A second registration of the same kind replaces the first; an invalid kind is ignored.
  if (ValidKind(kind)) Tables().makers[size_t(kind)] = maker;
}

AFXHost* MakeFrameObject(FrameObjectKind kind, FMAIN* frame, const char* caption, uint32_t style) {
  if (!ValidKind(kind)) return nullptr;
  FrameObjectMaker maker = Tables().makers[size_t(kind)];
  return maker ? maker(frame, caption, style) : nullptr;
}

bool HasFrameObject(FrameObjectKind kind) { return ValidKind(kind) && Tables().makers[size_t(kind)] != nullptr; }

void ResetFrameObjects() { Tables() = FrameObjectTables{}; }

void RegisterFrameDialog(FrameDialogKind kind, FrameDialogRunner runner) {
  if (ValidDialog(kind)) Tables().runners[size_t(kind)] = runner;
}

int32_t RunFrameDialog(FrameDialogKind kind, AFXHost* parent, FrameDialogRecord& record) {
  // Without a runner the caller's preset comes back, -1 in a fresh record.
  if (!ValidDialog(kind) || !Tables().runners[size_t(kind)]) return record.answer;
  record.answer = Tables().runners[size_t(kind)](parent, record);
  return record.answer;
}

bool HasFrameDialog(FrameDialogKind kind) { return ValidDialog(kind) && Tables().runners[size_t(kind)] != nullptr; }
