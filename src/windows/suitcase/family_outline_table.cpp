/*
 * Shows the storage's families, styles and fonts as a three-level outline and turns drags between
 * its rows into MoveItems calls on that storage. RebuildRows makes the rows afresh, so a row keeps
 * just its kind, icon and 1-based path and asks the table for the storage when it draws. A press
 * in ClickCell may become a drag, whose token and path come back through CFamilyTableDrops to
 * DropRows. SetStorage has to run before a drag can start, because it creates that drop handler.
 * Changes in the storage reach the rows through the Invalidate calls or RebuildRows.
 */
#include "windows/suitcase/family_outline_table.h"

#include <algorithm>

#include "framework/message_box.h"
#include "platform/byte_order.h"
#include "platform/carbon/appearance.h"
#include "platform/kit/registrar.h"
#include "platform/qd/copy_bits.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "windows/suitcase/suitcase_texts.h"

namespace {

constexpr int32_t kTreeFamilyIcon = 15500, kOutlineIcon = 14501, kBitmapIcon = 14500, kLinkedIcon = 14510,
                  kTickedIcon = 4000, kUntickedIcon = 4001;
constexpr int16_t kOptionKey = 0x0800, kCommandKey = 0x0100;
constexpr OSErr kUserCanceled = -128;

// The whole value is matched, not single bits: 3 has an icon of its own, while 5 or any other
// combination falls to 14509.
int32_t StyleIcon(int32_t bits) {
  switch (bits) {
    case 0:
      return 14502;
    case 1:
      return 14506;
    case 2:
      return 14507;
    case 3:
      return 14508;
    default:
      return 14509;
  }
}

// Incremented before use, so the first table gets 0x46540001 and the next 0x46540002. Different
// tokens let two tables in one program tell their drags apart.
uint32_t NextToken() {
  static uint32_t next = 0x46540000u;
  return ++next;
}

}  // namespace

// ---- CSuperOutlineTable

void CSuperOutlineTable::SetSortColumn(int32_t column) {
  // Only the number is stored and a redraw asked for; no rows are reordered here. The count itself
  // is a valid column, and so is 0.
  TableIndexT rows = 0, cols = 0;
  GetTableSize(rows, cols);
  if (column < 0 || column > int32_t(cols) || column == sortColumn_) return;
  sortColumn_ = column;
  Refresh();
}

// HitTest may find nothing or another item type; the cast gives null for both. One refused item
// rules out the row for the whole drag.
CSuperOutlineItem* CSuperOutlineTable::DropTargetAt(DragReference drag, Point portPoint) {
  uint32_t flags = 0;
  auto* row = dynamic_cast<CSuperOutlineItem*>(HitTest(portPoint, &flags));
  // Only the icon or the text of a row takes a drop.
  if (!row || !(flags & (kTreeHitIcon | kTreeHitLabel))) return nullptr;
  UInt16 count = 0;
  CountDragItems(drag, &count);
  for (UInt16 i = 1; i <= count; ++i) {
    ItemReference item = 0;
    if (GetDragItemReferenceNumber(drag, i, &item) != noErr || !row->ItemIsAcceptable(drag, item)) return nullptr;
  }
  return row;
}

// The sides bound the test, but a point above or below the frame still scrolls. With a frame from
// 100 to 300, heights up to 111 scroll up, 288 and more scroll down, and 112 to 287 do nothing.
bool CSuperOutlineTable::ScrollNearEdge(Point portPoint) {
  Rect frame{};
  if (!CalcPortFrameRect(frame) || portPoint.h < frame.left || portPoint.h >= frame.right) return false;
  constexpr int16_t kEdge = 12;
  // At least 1, so a row height of zero still gives a step.
  const int32_t step = std::max<int32_t>(GetRowHeight(1), 1);
  int32_t dv = 0;
  if (portPoint.v < frame.top + kEdge)
    dv = -step;
  else if (portPoint.v >= frame.bottom - kEdge)
    dv = step;
  if (dv == 0) return false;
  SPoint32 before{}, after{};
  GetScrollPosition(before);
  ScrollPinnedImageBy(0, dv, true);
  GetScrollPosition(after);
  // A pinned scroll stops at the ends of the image, so only comparing the positions tells whether
  // anything moved.
  return after.v != before.v;
}

// Called for each mouse position of a drag, so an unchanged row returns early and the table is not
// redrawn over and over. The pointer is not owned and has to be cleared before the rows are
// deleted.
void CSuperOutlineTable::SetDropTarget(CSuperOutlineItem* row) {
  if (row == dropTarget_) return;
  dropTarget_ = row;
  Refresh();
}

// The rows are drawn first, so that the frame lies on top of them.
void CSuperOutlineTable::DrawSelf() {
  LTreeControlTable::DrawSelf();
  // The drop target row is framed while a drag hovers over it.
  Rect r{};
  if (dropTarget_ && GetItemRect(dropTarget_, &r)) {
    RGBColor hilite{0x2600, 0x5400, 0xAA00};
    RGBForeColor(&hilite);
    PenSize(2, 2);
    FrameRect(&r);
    // The pen belongs to the port: without the reset, later drawing would use the 2 by 2 pen as
    // well.
    PenNormal();
  }
}

// ---- Rows

int32_t DragModeFromModifiers(int16_t modifiers) {
  // Each mask is tested alone, so both keys are required: 0x0900 copies, 0x0800 or 0x0100 moves.
  return (modifiers & kOptionKey) && (modifiers & kCommandKey) ? kCopyItems : kMoveItems;
}

CFamilyOutlineItem::CFamilyOutlineItem(const TVITEM& description, CFamilyOutlineTable* table, FamilyRowKind kind,
                                       const ProjectPath& path)
    : CSuperOutlineItem(description), table_(table), kind_(kind), path_(path), iconId_(description.iImage) {}

// Runs twice for a drag begun by a click: ClickCell tries it on a probe drag, then AddOwnFlavors
// fills the real one. Family and style rows skip the entry test, so they can be dragged whenever
// drags are enabled and a storage is set.
OSErr CFamilyOutlineItem::AddDragFlavors(DragReference drag, ItemReference item) {
  CProjectStorage* storage = table_->GetStorage();
  if (table_->DragsDisabled() || !storage) return kUserCanceled;
  if (kind_ == FamilyRowKind::kFont || kind_ == FamilyRowKind::kLinkedFont) {
    // Only an open document's own outline leaves its place.
    const CFontEntry* entry = storage->GetEntryAt(path_);
    if (!entry->outline || !entry->fromOpenFont) return kUserCanceled;
  }
  const std::vector<uint8_t> data = table_->RowFlavor(path_);
  // flavorSenderOnly keeps the path within this program; other programs are not offered it.
  return AddDragItemFlavor(drag, item, kFamilyRowFlavor, data.data(), Size(data.size()), flavorSenderOnly);
}

// Font rows refuse everything, so a drop over one finds no target row and is handled as a drop on
// the table itself.
bool CFamilyOutlineItem::ItemIsAcceptable(DragReference drag, ItemReference item) {
  return (kind_ == FamilyRowKind::kFamily || kind_ == FamilyRowKind::kStyle) && table_->AcceptsFlavors(drag, item);
}

void CFamilyOutlineItem::Open() {
  if (kind_ == FamilyRowKind::kFamily || kind_ == FamilyRowKind::kStyle) Expand();
}

// The defaults are set before any check, so each early return leaves plain black text. The checks
// are needed because a row can be older than the storage: after a removal its path may point past
// the end until the rows are rebuilt.
void CFamilyOutlineItem::GetTextLook(RGBColor* color, int16_t* face) const {
  *color = RGBColor{0, 0, 0};
  *face = 0;
  CProjectStorage* storage = table_->GetStorage();
  if (!storage || path_.family < 1 || path_.family > storage->GetFamilyCount()) return;
  switch (kind_) {
    case FamilyRowKind::kFamily:
      *face = 1;
      break;
    case FamilyRowKind::kStyle:
      if (path_.style > storage->GetStyleCount(path_.family)) return;
      // QuickDraw faces share the style bits' meaning.
      *face = int16_t(storage->GetStyleAt(path_)->info.styleBits & 0x7F);
      if (storage->CountFonts(path_) == 0) *color = RGBColor{0x7000, 0x7000, 0x7000};
      break;
    default: {
      // The order matters: the style index is proved before GetStyleAt uses it to count the items.
      if (path_.style > storage->GetStyleCount(path_.family) || path_.item > storage->GetStyleAt(path_)->CountItems())
        return;
      const CFontEntry* entry = storage->GetEntryAt(path_);
      // Independent of the next test, so an entry can be both italic and grey.
      if (entry->copied) *face = 2;
      if (entry->fromOpenFont) *color = RGBColor{0x7FFF, 0x7FFF, 0x7FFF};
    }
  }
}

void CFamilyOutlineItem::DrawCell(const STableCell&, const Rect& contentRect) {
  Rect text = contentRect;
  // The icons are 16 pixels high; a lower row shows its text alone.
  const bool tall = contentRect.bottom - contentRect.top >= 16;
  if (CIconHandle icon = tall ? table_->Icon(iconId_) : nullptr) {
    Rect box{contentRect.top, contentRect.left, int16_t(contentRect.top + 16), int16_t(contentRect.left + 16)};
    if (box.right < contentRect.right) PlotCIcon(&box, icon);
    // With the content starting at 10, the icon covers 10 to 26 and the text starts at 30. The
    // text moves over even when the icon was too wide to plot.
    text.left = int16_t(box.right + 4);
  }
  // Family and style rows show at the right end whether any of their
  // fonts is ticked, without the selection's look.
  CProjectStorage* storage = table_->GetStorage();
  Rect cellRect{};
  if (storage && tall && (kind_ == FamilyRowKind::kFamily || kind_ == FamilyRowKind::kStyle) &&
      table_->GetItemRect(this, &cellRect) && path_.family <= storage->GetFamilyCount() &&
      path_.style <= storage->GetStyleCount(path_.family)) {
    // A zero ends the path early: style 0 asks about the whole family, item 0 about the whole
    // style.
    const ProjectPath path{path_.family, kind_ == FamilyRowKind::kStyle ? path_.style : 0, 0};
    // Measured from the cell's right edge and not from the indented content, so the ticks of
    // families and styles line up. With the edge at 200 the tick covers 180 to 196 and the text
    // ends at 176 or before.
    Rect box{contentRect.top, int16_t(cellRect.right - 20), int16_t(contentRect.top + 16), int16_t(cellRect.right - 4)};
    if (CIconHandle tick = table_->Icon(storage->IsTicked(path) ? kTickedIcon : kUntickedIcon);
        tick && box.left > text.left) {
      PlotCIcon(&box, tick);
      text.right = std::min<int16_t>(text.right, int16_t(box.left - 4));
    }
  }
  RGBColor color{0, 0, 0};
  int16_t face = 0;
  GetTextLook(&color, &face);
  // In a narrow column the icons can use up the whole width; then no text is drawn.
  if (text.right > text.left) DrawThemeTextBox(GetText(), text, color, false, face);
}

// The table records the new state in the storage, from which the next rebuild opens the row again.
void CFamilyOutlineItem::ExpandSelf() { table_->RowExpanded(this, true); }

void CFamilyOutlineItem::CollapseSelf() { table_->RowExpanded(this, false); }

// ---- The drag source and drop target of the table

class CFamilyTableDrops : public CDragDropMixIn {
 public:
  explicit CFamilyTableDrops(CFamilyOutlineTable* table) : CDragDropMixIn(table), table_(table) {}
  // All items must be rows of this table, and a drag without items is refused.
  bool DragIsAcceptable(DragReference drag) override {
    UInt16 count = 0;
    CountDragItems(drag, &count);
    for (UInt16 i = 1; i <= count; ++i) {
      ItemReference item = 0;
      if (GetDragItemReferenceNumber(drag, i, &item) != noErr || !table_->AcceptsFlavors(drag, item)) return false;
    }
    return count > 0;
  }
  bool ItemIsAcceptable(DragReference drag, ItemReference item) override { return table_->AcceptsFlavors(drag, item); }
  void InsideDropArea(DragReference drag) override {
    Point mouse{};
    GetDragMouse(drag, &mouse, nullptr);
    // The Drag Manager reports the mouse in global coordinates, while the table's hit tests take
    // port coordinates.
    table_->GlobalToPortPoint(mouse);
    // Scrolls before the target is looked up, since scrolling puts another row under the mouse.
    table_->ScrollNearEdge(mouse);
    table_->SetDropTarget(table_->DropTargetAt(drag, mouse));
  }
  void LeaveDropArea(DragReference drag) override {
    table_->SetDropTarget(nullptr);
    CDragDropMixIn::LeaveDropArea(drag);
  }
  void ReceiveDragItem(DragReference drag, DragAttributes, ItemReference item, Rect&) override {
    Point mouse{};
    GetDragMouse(drag, &mouse, nullptr);
    table_->GlobalToPortPoint(mouse);
    // Looked up again at the drop instead of reusing the hovered row, so the target fits the final
    // mouse position.
    auto* target = dynamic_cast<CFamilyOutlineItem*>(table_->DropTargetAt(drag, mouse));
    table_->SetDropTarget(nullptr);
    if (!target) {
      table_->ReceiveDragItemOnTable(drag, item);
      return;
    }
    SInt16 now = 0, down = 0, up = 0;
    GetDragModifiers(drag, &now, &down, &up);
    std::vector<uint8_t> data(16);
    Size size = 16;
    if (GetFlavorData(drag, item, kFamilyRowFlavor, data.data(), &size, 0) != noErr || size != 16) return;
    // Keys held now or at the release count; those held only at the press, in `down`, do not.
    table_->DropRows(data, target, DragModeFromModifiers(int16_t(now | up)));
  }
  void AddOwnFlavors(DragReference drag, ItemReference item) override {
    // The result can be ignored here, as ClickCell has already tried the same row on its probe
    // drag.
    if (dragged) dragged->AddDragFlavors(drag, item);
  }
  Rect GetGlobalFrame() override {
    Rect r{};
    if (!dragged || !table_->GetItemRect(dragged, &r)) return CDragDropMixIn::GetGlobalFrame();
    // A Point takes the vertical value first, as a Rect takes top before left.
    Point topLeft{r.top, r.left}, bottomRight{r.bottom, r.right};
    table_->PortToGlobalPoint(topLeft);
    table_->PortToGlobalPoint(bottomRight);
    return Rect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
  }
  void DragFinished(Point, bool dropped) override {
    // Cleared before the callback, which may rebuild the rows and delete the dragged one. DropRows
    // calls onChanged too, so the callback can run twice for one drag.
    dragged = nullptr;
    if (dropped && table_->onChanged) table_->onChanged();
  }
  // Not owned; set by StartRowDrag before the drag begins and reset by DragFinished.
  CFamilyOutlineItem* dragged = nullptr;

 private:
  CFamilyOutlineTable* table_;
};

// ---- CFamilyOutlineTable

CFamilyOutlineTable::CFamilyOutlineTable(LStream* stream) : CSuperOutlineTable(stream), token_(NextToken()) {
  SetTableSelector(new LTableMultiSelector(this));
}

CFamilyOutlineTable::~CFamilyOutlineTable() {
  for (auto& [id, icon] : icons_)
    if (icon) DisposeCIcon(icon);
}

// A missing icon is stored as null too, so the resource is looked for once per ID. The table owns
// the handles and disposes of them in its destructor; callers only borrow them.
CIconHandle CFamilyOutlineTable::Icon(int32_t id) {
  auto found = icons_.find(id);
  if (found == icons_.end()) found = icons_.emplace(id, GetCIcon(int16_t(id))).first;
  return found->second;
}

// Copies the entry of 'LTcT' and replaces its ID and creator, so the other settings carry over.
// That class must be registered first, otherwise nothing is registered here.
void CFamilyOutlineTable::RegisterClass() {
  const ClassInfo* tree = URegistrar::Find(FourCC("LTcT"));
  if (!tree) return;
  ClassInfo info = *tree;
  info.classID = FourCC("Cout");
  info.creator = [](LStream* stream) -> LPane* { return new CFamilyOutlineTable(stream); };
  URegistrar::RegisterClass(info);
}

// The drop handler is made on the first call and kept when the storage changes. The rows are not
// rebuilt here; the caller has to invalidate them.
void CFamilyOutlineTable::SetStorage(CProjectStorage* storage) {
  storage_ = storage;
  if (!drops_) drops_ = std::make_unique<CFamilyTableDrops>(this);
}

// InsertItem hands over only the TVITEM, so the kind and the path arrive through the two members
// AddRow sets just before.
LTreeControlItem* CFamilyOutlineTable::CreateItem(const TVITEM& description) {
  return new CFamilyOutlineItem(description, this, nextKind_, nextPath_);
}

CFamilyOutlineItem* CFamilyOutlineTable::AddRow(FamilyRowKind kind, const ProjectPath& path, const std::string& text,
                                                int32_t icon, CFamilyOutlineItem* parent) {
  nextKind_ = kind;
  nextPath_ = path;
  TVITEM description;
  description.mask = 3;
  description.pszText = text.c_str();
  description.iImage = icon;
  return dynamic_cast<CFamilyOutlineItem*>(InsertItem(description, parent ? parent : TVI_ROOT, TVI_LAST));
}

// Without `now` the work waits for the next draw, so several changes in a row cost one rebuild.
// Either way a reveal still pending is dropped.
void CFamilyOutlineTable::InvalidateRows(bool now) {
  rebuildPending_ = true;
  reveal_ = false;
  if (now)
    RebuildRows(false);
  else
    Refresh();
}

void CFamilyOutlineTable::InvalidateRowsAndReveal() {
  rebuildPending_ = true;
  reveal_ = true;
  Refresh();
}

void CFamilyOutlineTable::DrawSelf() {
  // Must come before the inherited drawing, which would otherwise paint rows of the old state.
  if (rebuildPending_) RebuildRows(reveal_);
  CSuperOutlineTable::DrawSelf();
}

void CFamilyOutlineTable::RebuildRows(bool reveal) {
  // Cleared first, so the Refresh at the end leads to a plain redraw and not to another rebuild.
  rebuildPending_ = false;
  reveal_ = false;
  // While this is set RowExpanded ignores the rows, so deleting and reopening them cannot change
  // the flags kept in the storage.
  rebuilding_ = true;
  // The target points at a row that is about to be deleted.
  SetDropTarget(nullptr);
  DeleteAllItems();
  if (!storage_) {
    rebuilding_ = false;
    return;
  }
  // Comes before the loops, so that the counts and paths they use include the styles it ensures.
  storage_->EnsureBasicStyles();
  std::vector<CFamilyOutlineItem*> opened;
  for (int32_t f = 1; f <= storage_->GetFamilyCount(); ++f) {
    CFamily* family = storage_->GetFamilyAt(f);
    CFamilyOutlineItem* familyRow =
        AddRow(FamilyRowKind::kFamily, {f, 0, 0}, ShownName(family->info.familyName), kTreeFamilyIcon, nullptr);
    // A null parent means the root, so going on without the family row would put its styles at the
    // top level.
    if (!familyRow) continue;
    if (family->expanded) opened.push_back(familyRow);
    for (int32_t s = 1; s <= family->GetStyleCount(); ++s) {
      CStyle* style = family->GetStyleAt(s);
      CFamilyOutlineItem* styleRow =
          AddRow(FamilyRowKind::kStyle, {f, s, 0}, style->name, StyleIcon(style->info.styleBits), familyRow);
      if (!styleRow) continue;
      if (style->expanded) opened.push_back(styleRow);
      for (int32_t i = 1; i <= style->CountItems(); ++i) {
        const CFontEntry* entry = style->GetEntryAt(i);
        // The link flag counts only for outlines; a bitmap entry stays an ordinary font row.
        const bool linked = entry->outline && entry->linked;
        AddRow(linked ? FamilyRowKind::kLinkedFont : FamilyRowKind::kFont, {f, s, i},
               ShownName(entry->GetDisplayText()),
               linked           ? kLinkedIcon
               : entry->outline ? kOutlineIcon
                                : kBitmapIcon,
               styleRow);
      }
    }
  }
  // Opened in one pass at the end, when all their children are in place.
  for (CFamilyOutlineItem* row : opened) row->Expand();
  // Reset before the reveal, so the rows opened there are recorded and stay open after the next
  // rebuild.
  rebuilding_ = false;
  if (reveal && storage_->GetFamilyCount() > 0) {
    // The first family that holds fonts, and its first style that does.
    for (int32_t f = 1; f <= storage_->GetFamilyCount(); ++f) {
      // If family 1 is empty and family 2 has its fonts in style 3, rows {2, 0, 0} and {2, 3, 0}
      // are opened and the search ends. Rows already open stay open.
      if (storage_->CountFonts({f, 0, 0}) == 0) continue;
      if (CFamilyOutlineItem* row = FindRow(FamilyRowKind::kFamily, {f, 0, 0})) row->Open();
      for (int32_t s = 1; s <= storage_->GetStyleCount(f); ++s)
        if (storage_->CountFonts({f, s, 0}) > 0) {
          if (CFamilyOutlineItem* row = FindRow(FamilyRowKind::kStyle, {f, s, 0})) row->Open();
          break;
        }
      break;
    }
  }
  Refresh();
}

CFamilyOutlineItem* CFamilyOutlineTable::FindRow(FamilyRowKind kind, const ProjectPath& path) const {
  for (HTREEITEM item : AllItems())
    if (CFamilyOutlineItem* row = RowOf(item); row && row->Kind() == kind && row->GetPath().family == path.family &&
                                               row->GetPath().style == path.style && row->GetPath().item == path.item)
      return row;
  return nullptr;
}

void CFamilyOutlineTable::RowExpanded(CFamilyOutlineItem* row, bool open) {
  // The tree keeps its shape across rebuilds through the model's flags.
  if (rebuilding_ || !storage_) return;
  // The indexes are checked against the present counts, as the row may be older than the storage.
  // Font rows match neither branch and record nothing.
  const ProjectPath& p = row->GetPath();
  if (row->Kind() == FamilyRowKind::kFamily && p.family <= storage_->GetFamilyCount())
    storage_->GetFamilyAt(p.family)->expanded = open;
  else if (row->Kind() == FamilyRowKind::kStyle && p.style <= storage_->GetStyleCount(p.family))
    storage_->GetStyleAt(p)->expanded = open;
}

// The path {2, 3, 0} becomes the token followed by the values 2, 3 and 0. DropRows reads them back
// from the same offsets, so both must change together.
std::vector<uint8_t> CFamilyOutlineTable::RowFlavor(const ProjectPath& path) const {
  std::vector<uint8_t> data(16);
  vx::PutU32BE(data.data(), token_);
  vx::PutU32BE(data.data() + 4, uint32_t(path.family));
  vx::PutU32BE(data.data() + 8, uint32_t(path.style));
  vx::PutU32BE(data.data() + 12, uint32_t(path.item));
  return data;
}

bool CFamilyOutlineTable::AcceptsFlavors(DragReference drag, ItemReference item) const {
  // The row data names rows of one organiser: only this table's own drag
  // carries rows this table can find.
  std::vector<uint8_t> data(16);
  // Holds the buffer's room on entry and the bytes delivered on return, so shorter data fails the
  // comparison with 16.
  Size size = 16;
  if (GetFlavorData(drag, item, kFamilyRowFlavor, data.data(), &size, 0) != noErr || size != 16) return false;
  return vx::GetU32BE(data.data()) == token_;
}

// The length and token are checked again because callers pass the bytes in directly. With no
// target, the request keeps its default family and style.
int32_t CFamilyOutlineTable::DropRows(const std::vector<uint8_t>& flavor, CFamilyOutlineItem* target, int32_t mode) {
  if (!storage_ || flavor.size() != 16 || vx::GetU32BE(flavor.data()) != token_) return kMoveOtherStorage;
  MoveRequest request;
  request.destination = storage_;
  request.source = {int32_t(vx::GetU32BE(flavor.data() + 4)), int32_t(vx::GetU32BE(flavor.data() + 8)),
                    int32_t(vx::GetU32BE(flavor.data() + 12))};
  request.mode = mode;
  if (target && target->Kind() == FamilyRowKind::kFamily) {
    request.family = target->GetPath().family;
  } else if (target && target->Kind() == FamilyRowKind::kStyle) {
    request.family = target->GetPath().family;
    request.style = target->GetPath().style;
  }
  std::string why;
  const int32_t r = storage_->MoveItems(storage_, request, &why);
  // Only this result brings up a message; the others are just returned.
  if (r == kMoveFontClosed) AfxMessageBox(SuitcaseText("IDSD_SUITCASE_FONT_CLOSED").c_str());
  // Runs whatever MoveItems returned, and only after the last use of `target`, because the
  // callback may rebuild the rows.
  if (onChanged) onChanged();
  return r;
}

void CFamilyOutlineTable::ReceiveDragItemOnTable(DragReference drag, ItemReference item) {
  std::vector<uint8_t> data(16);
  Size size = 16;
  if (GetFlavorData(drag, item, kFamilyRowFlavor, data.data(), &size, 0) != noErr || size != 16) return;
  SInt16 now = 0, down = 0, up = 0;
  GetDragModifiers(drag, &now, &down, &up);
  DropRows(data, nullptr, DragModeFromModifiers(int16_t(now | up)));
}

void CFamilyOutlineTable::StartRowDrag(CFamilyOutlineItem* row, const SMouseDownEvent& event) {
  if (!drops_ || !row) return;
  // Set before StartDrag, because the handler's callbacks take the flavour and the frame from this
  // row.
  drops_->dragged = row;
  // Without a toolbox event a zeroed record is used; its position is filled in below, in global
  // coordinates, in both cases.
  EventRecord record = event.macEvent ? *event.macEvent : EventRecord{};
  record.where = event.wherePort;
  PortToGlobalPoint(record.where);
  drops_->StartDrag(record);
}

void CFamilyOutlineTable::ClickCell(const STableCell& cell, const SMouseDownEvent& event) {
  CFamilyOutlineItem* row = RowOf(dynamic_cast<LTreeControlItem*>(FindItemForRow(cell.row)));
  Rect r{};
  bool onTriangle = false;
  if (row && row->CanExpand() && cell.col == 1 && GetLocalCellRect(cell, r)) {
    const Rect t = TriangleRect(row, r);
    // Two pixels of slack on each side: a triangle from 20 to 32 takes presses from 18 to 33. Such
    // a press never starts a drag.
    onTriangle = event.wherePort.h >= t.left - 2 && event.wherePort.h < t.right + 2;
  }
  if (row && !onTriangle && !dragsDisabled_) {
    Point global = event.wherePort;
    PortToGlobalPoint(global);
    // A press released without moving goes on to the ordinary click handling below.
    if (WaitMouseMovedForDrag(global)) {
      // A row that adds no flavours (a suitcase's own font) starts no drag.
      DragReference probe = nullptr;
      bool draggable = false;
      if (NewDrag(&probe) == noErr) {
        draggable = row->AddDragFlavors(probe, 1) == noErr;
        DisposeDrag(probe);
      }
      if (draggable) {
        StartRowDrag(row, event);
        // The press is used up by the drag, so the inherited click handling is left out.
        return;
      }
    }
  }
  CSuperOutlineTable::ClickCell(cell, event);
}
