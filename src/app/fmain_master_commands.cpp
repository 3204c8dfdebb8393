// The multiple-master commands that change the current font's design
// space: Add Axis (doubling the masters, after offering to turn TrueType
// curves into PostScript ones), Assign Master (one master filled from
// another open font's glyphs of the same names), Rearrange Masters,
// Remove Axis and Generate Instance.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/dialogs/frame_messages.h"
#include "app/dialogs/master_dialogs.h"
#include "app/fmain.h"
#include "app/frame_codes.h"
#include "app/frame_objects.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/progress/status_dlg.h"
#include "framework/window_messages.h"
#include "geometry/contours/curve_conversion.h"
#include "geometry/quality/master_layers.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/font/mm_design.h"
#include "model/glyph/glyph.h"
#include "model/glyph/seac_data.h"
#include "platform/text_encoding.h"

namespace {

// The longest name an instance made by Generate Instance takes.
constexpr size_t kInstanceNameMax = 255;

// The flags of GLYPH::Transform that scale the outline with its metrics,
// hints, guides and anchors.
constexpr int kScaleEverything = 95;

// Stops at the first such glyph. OnAddAxis uses the result to leave out the conversion question
// for fonts that have nothing to convert.
bool FontHasOffCurvePoints(const FONT& font) {
  for (int g = 0; g < font.GlyphCount(); ++g)
    if (const GLYPH* glyph = font.GetGlyph(g); glyph && glyph->HasOffCurvePoints()) return true;
  return false;
}

// The name of the glyph a component refers to ("" for none).
std::string ReferredName(const FONT& font, const SEACDATA& component) {
  const GLYPH* referred = font.GetGlyph(component.index);
  return referred && referred->name ? referred->name : "";
}

// The component order by the names of the referred glyphs.
std::vector<SEACDATA> SortedComponents(const FONT& font, const EXARRAY<SEACDATA>& components) {
  // Component indices belong to one font and cannot be compared across two, so AssignComposite
  // pairs the parts by name. An e with an acute sorts to "acute", "e" in both fonts, whatever
  // order each one stores.
  std::vector<SEACDATA> sorted(components.data, components.data + components.count);
  // The stable sort keeps parts that refer to the same glyph in their stored order, so a part used
  // twice is paired first with first and second with second.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](const SEACDATA& a, const SEACDATA& b) { return ReferredName(font, a) < ReferredName(font, b); });
  return sorted;
}

// A glyph that has nodes of its own besides its components does not qualify, since copying
// placements alone would miss that outline.
bool IsPureComposite(const GLYPH& glyph) {
  return glyph.components && glyph.components->count > 0 && glyph.nodeCount == 0;
}

// Two composites of the same parts: the target master takes the blended
// source's placement of each part, and its advance. The source font is
// only read (its component order stays as it is). False when the parts
// differ.
bool AssignComposite(FONT& target, GLYPH& glyph, const FONT& source, const GLYPH& from, int master,
                     const WEIGHTVECTOR* weights) {
  // Both glyphs must be pure composites with equal part counts. The comparison by index further
  // down relies on the two lists having the same length.
  if (!IsPureComposite(glyph) || !IsPureComposite(from) || glyph.components->count != from.components->count)
    return false;
  std::vector<SEACDATA> mine = SortedComponents(target, *glyph.components);
  // A one-layer instance of the source, at the chosen weights.
  GLYPH instance(from, weights ? -1 : 0, weights);
  if (!instance.components || instance.components->count != from.components->count) return false;
  const std::vector<SEACDATA> theirs = SortedComponents(source, *instance.components);
  // The names are all compared before anything is written, so a mismatch in the last part still
  // leaves the target glyph unchanged and the caller can take the outline path.
  for (size_t k = 0; k < mine.size(); ++k)
    if (ReferredName(target, mine[k]) != ReferredName(source, theirs[k])) return false;
  for (size_t k = 0; k < mine.size(); ++k) {
    // The instance has a single layer, so its placement is read at index 0 whichever master is
    // being filled. The target's other masters keep their values.
    mine[k].shift[master] = theirs[k].shift[0];
    mine[k].scale[master][0] = theirs[k].scale[0][0];
    mine[k].scale[master][1] = theirs[k].scale[0][1];
  }
  // The components go back in name order, so the target glyph's own component order may change
  // here.
  std::copy(mine.begin(), mine.end(), glyph.components->data);
  glyph.SetAdvance(master, int(instance.GetAdvance(0, nullptr)));
  return true;
}

}  // namespace

void FMAIN::OnAddAxis() {
  FONT* font = CurrentFont();
  if (!font) return;
  const int32_t fontIndex = TheFontList().current;
  CAddAxisDlg dialog(this);
  dialog.font = font;
  if (dialog.DoModal() != 900 ||
      FrameMessage(this, FrameText("IDS_NEW_AXIS"), FrameFormat("IDSD_NEW_AXIS", dialog.fullName), "IDS_YES",
                   "IDS_NO") != 900) {
    SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
    return;
  }
  // The shown master is read before the axis is added, because the messages sent afterwards may
  // make the panel show another one.
  AFXHost* layersPanel = Panel(FramePanel::kLayers);
  const int32_t shownMaster = layersPanel ? int32_t(layersPanel->SendMessage(kMsgQueryMaster)) : 0;
  // The question appears only if the font has off-curve points. The conversion has to come before
  // DefineAxis, so that the masters it doubles already hold the converted curves.
  const bool convert =
      FontHasOffCurvePoints(*font) && FrameMessage(this, FrameText("IDS_2ND_CONVERT"),
                                                   FrameText("IDS_2ND_CONVERT_QUESTION"), "IDS_YES", "IDS_NO") == 900;
  if (convert || dialog.hintsToLinks) {
    int32_t cancelled = 0;
    CStatusDlg::Begin(&cancelled);
    CStatusDlg::SetTextId("IDSD_PROCESSING");
    CStatusDlg::SetText2Id("IDSD_WORKING");
    CStatusDlg::SetRange(0, font->GlyphCount());
    for (int g = 0; g < font->GlyphCount() && !cancelled && !CStatusDlg::IsCancelled(); ++g) {
      CStatusDlg::PumpEvents();
      CStatusDlg::SetPos(g);
      GLYPH* glyph = font->GetGlyph(g);
      if (!glyph) continue;
      if (convert && glyph->HasOffCurvePoints()) ConvertToCubic(glyph);
      // Either hint direction is enough for the conversion to links. It runs after the curve
      // conversion, on the outline that the glyph will keep.
      if (dialog.hintsToLinks && glyph->hints && (glyph->hints->HintCount(1) || glyph->hints->HintCount(2)))
        glyph->hints->ConvertHintsToLinks(glyph, 0, 0, 0);
    }
    CStatusDlg::End();
  }
  // When the axis cannot be defined, no names are written and no change messages go out; only the
  // panels are refreshed.
  if (!font->DefineAxis(dialog.fullName.c_str())) {
    SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
    return;
  }
  // The new axis is taken to be the last one in the design, hence the index axisCount - 1.
  if (font->design && font->design->axisCount > 0)
    if (MMAXIS* axis = font->design->axes[font->design->axisCount - 1]) {
      // Utf8Prefix shortens the text at a character boundary, to 31 bytes here and for the type,
      // and to 2 for the short name. snprintf would also cut an overlong name, but possibly in the
      // middle of a multi-byte character.
      std::snprintf(axis->name, sizeof axis->name, "%s", std::string(vx::Utf8Prefix(dialog.fullName, 31)).c_str());
      std::snprintf(axis->shortName, sizeof axis->shortName, "%s",
                    std::string(vx::Utf8Prefix(dialog.shortName, 2)).c_str());
      std::snprintf(axis->typeName, sizeof axis->typeName, "%s",
                    std::string(vx::Utf8Prefix(dialog.axisType, 31)).c_str());
    }
  SendMessage(kMsgFontChanged, WPARAM(fontIndex), 0);
  BroadcastToDocuments(kMsgFontMastersChanged, WPARAM(fontIndex), 0);
  // Keeps the earlier master within the layers that exist now: a panel that answered -1 gives 0.
  const int32_t master = std::clamp(shownMaster, 0, font->LayerCount() - 1);
  // The panel pointer dates from before the messages above, which can close panels, so it is
  // checked to be still alive before use.
  if (layersPanel && AfxIsLiveHost(layersPanel)) layersPanel->SendMessage(kMsgSetMaster, 0, master);
  SendMessage(kMsgSetMaster, 0, master);
  AFXMDIWindow* active = GetActiveMDIWindow();
  // The two commands toggle their panels, as OnRemoveAxis uses the same ones to hide them. Without
  // the PanelShown tests a panel that is already open would be closed.
  if (active && WindowKind(active) != kFontWindowKind) {
    if (!PanelShown(FramePanel::kLayers)) ExecuteFrameCommand(ID_SHOW_LAYERS, 0);
    if (!PanelShown(FramePanel::kVectors)) ExecuteFrameCommand(ID_SHOW_AXIS, 0);
  }
  SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
}

void FMAIN::OnAssignMaster() {
  FONT* target = CurrentFont();
  if (!target) return;
  const int32_t targetIndex = TheFontList().current;
  FrameDialogRecord record;
  record.font = target;
  record.answer = 901;
  RunFrameDialog(FrameDialogKind::kAssignMaster, this, record);
  // The source stays null unless the dialog was accepted, so the record's other fields are not
  // used after a cancel.
  const FONT* source = record.answer == 900 ? TheFontList().GetFont(record.source) : nullptr;
  if (source) {
    AssignMasterFrom(target, *source, record.master, &record.weights, record.flags);
    SendMessage(kMsgFontGlyphChanged, WPARAM(-1), LPARAM(targetIndex));
  }
  SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
}

void FMAIN::AssignMasterFrom(FONT* target, const FONT& source, int32_t master, const WEIGHTVECTOR* weights,
                             uint32_t flags) {
  if (!target || master < 0 || master >= target->LayerCount()) return;
  // Target units per source unit: a 1000-unit target and a 2048-unit source give about 0.488. The
  // lower bound of 1 avoids dividing by zero.
  const double scale = double(target->UnitsPerEm()) / std::max(1, source.UnitsPerEm());
  // Weights matter only for a source with several masters. For a single-master source they become
  // null, and AssignComposite then takes layer 0.
  const WEIGHTVECTOR* blend = source.LayerCount() > 1 ? weights : nullptr;
  target->SetModified(1);
  int32_t cancelled = 0;
  CStatusDlg::Begin(&cancelled);
  CStatusDlg::SetTextId("IDSD_PROCESSING");
  CStatusDlg::SetText2Id("IDSD_WORKING");
  CStatusDlg::SetRange(0, target->GlyphCount());
  // A cancel takes effect between glyphs: those already done keep their new master, the remaining
  // ones are left as they were.
  for (int g = 0; g < target->GlyphCount() && !cancelled && !CStatusDlg::IsCancelled(); ++g) {
    CStatusDlg::SetPos(g);
    GLYPH* glyph = target->GetGlyph(g);
    if (!glyph || !glyph->name) continue;
    // Glyphs are matched by name and not by index. A target glyph without a name, or whose name
    // the source lacks, keeps its master unchanged.
    const GLYPH* from = source.GetGlyphByName(glyph->name);
    if (!from) continue;
    // Composites with matching parts stay composites. In the remaining cases both sides are
    // reduced to plain outlines below, since SetLayerFromGlyph is given outlines to work with.
    if (AssignComposite(*target, *glyph, source, *from, master, blend)) continue;
    if (glyph->components && glyph->components->count) glyph->Decompose(target->glyphs, 0);
    // The work is done on a copy because the source font is only read. The copy is decomposed
    // against the source's own glyphs, which its component indices refer to.
    GLYPH decomposed(*from);
    if (decomposed.components && decomposed.components->count) decomposed.Decompose(source.glyphs, 0);
    // Every layer, its advance included, into the target's units.
    if (scale != 1.0) decomposed.Transform(-1, scale, scale, 0, kScaleEverything);
    SetLayerFromGlyph(glyph, &decomposed, master, blend, 1.0, int(flags));
    glyph->SetModified(1);
  }
  CStatusDlg::End();
}

void FMAIN::OnRearrangeMasters() {
  FONT* font = CurrentFont();
  if (!font) return;
  FrameDialogRecord record;
  record.font = font;
  // RearrangeMasters receives a bare pointer with no length, so the order must hold exactly one
  // entry for each layer. A record of any other size is ignored.
  if (RunFrameDialog(FrameDialogKind::kRearrangeMasters, this, record) == 900 &&
      int(record.order.size()) == font->LayerCount()) {
    bool same = true;
    // The order 0, 1, 2, 3 counts as unchanged, while 1, 0, 2, 3 does not. An empty order would
    // also count as the same.
    for (size_t m = 0; m < record.order.size(); ++m) same = same && record.order[m] == int32_t(m);
    // The order the masters have already changes nothing and tells nobody.
    if (!same) {
      const std::vector<int> order(record.order.begin(), record.order.end());
      font->RearrangeMasters(order.data());
      SendMessage(kMsgFontChanged, WPARAM(TheFontList().current), 0);
    }
  }
  SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
}

void FMAIN::OnRemoveAxis() {
  FONT* font = CurrentFont();
  if (!font || !font->design || font->design->axisCount <= 0) return;
  const int32_t fontIndex = TheFontList().current;
  CRemoveAxisDlg dialog(this);
  dialog.SetFont(font);
  // The chosen axis is checked against the design here, because it is used as an array index right
  // after.
  if (dialog.DoModal() != 900 || dialog.GetAxis() < 0 || dialog.GetAxis() >= font->design->axisCount) {
    SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
    return;
  }
  // The name is copied for the question before DeleteAxis runs, after which the axis object must
  // not be relied on. An empty axis slot gives an empty name.
  const MMAXIS* axis = font->design->axes[dialog.GetAxis()];
  const std::string name = axis ? axis->name : "";
  if (FrameMessage(this, FrameText("IDSD_REMOVE_AXIS"), FrameFormat("IDS_DELETE_AXIS", name), "IDS_YES", "IDS_NO") !=
      900) {
    SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
    return;
  }
  AFXHost* layersPanel = Panel(FramePanel::kLayers);
  const int32_t shownMaster = layersPanel ? int32_t(layersPanel->SendMessage(kMsgQueryMaster)) : 0;
  font->DeleteAxis(dialog.GetAxis(), dialog.GetPosition());
  SendMessage(kMsgFontChanged, WPARAM(fontIndex), 0);
  BroadcastToDocuments(kMsgFontMastersChanged, WPARAM(fontIndex), 0);
  // One master left: nothing for the Layers and Vectors panels to show.
  if (font->LayerCount() == 1) {
    if (PanelShown(FramePanel::kLayers)) ExecuteFrameCommand(ID_SHOW_LAYERS, 0);
    if (PanelShown(FramePanel::kVectors)) ExecuteFrameCommand(ID_SHOW_AXIS, 0);
  }
  // The master shown stays when it still exists, else the last one.
  const int32_t master = std::clamp(shownMaster, 0, font->LayerCount() - 1);
  // The panel is looked up again because the commands above may have closed it. With 2 masters
  // left and master 3 shown before, the message carries 1.
  layersPanel = Panel(FramePanel::kLayers);
  if (layersPanel && AfxIsLiveHost(layersPanel)) layersPanel->SendMessage(kMsgSetMaster, 0, master);
  SendMessage(kMsgSetMaster, 0, master);
  SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
}

void FMAIN::OnGenerateInstance() {
  FONT* font = CurrentFont();
  // An instance is a blend between masters, so a font with a single layer has nothing to generate
  // from.
  if (!font || !font->design || font->LayerCount() < 2) return;
  FrameDialogRecord record;
  record.font = font;
  record.answer = 901;
  RunFrameDialog(FrameDialogKind::kGenerateInstance, this, record);
  // There must be one weight for each master. A record with a different count produces no
  // instance.
  if (record.answer == 900 && record.weights.count == font->LayerCount()) {
    FONT* instance = nullptr;
    // The name as the instance keeps it: at most 255 bytes.
    const std::string name(vx::Utf8Prefix(record.text, kInstanceNameMax));
    // The typed name is used only when bit 1 of the flags is set and some text remains; otherwise
    // a null name is passed.
    const bool named = (record.flags & 1) && !name.empty();
    font->GenerateInstance(&instance, record.weights, true, named ? name.c_str() : nullptr);
    // The pointer stays null when no instance was made. The new font has to join the list before
    // OpenFontWindow, which takes no argument and so depends on the state set up by the two calls
    // before it.
    if (instance) {
      TheFontList().AddFont(instance, nullptr);
      AddRecentFileAndSelect(nullptr);
      OpenFontWindow();
    }
  }
  SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
}

void FMAIN::OnMergeFonts() {
  FONT* font = CurrentFont();
  if (!font) return;
  FrameDialogRecord record;
  record.font = font;
  record.answer = 901;
  RunFrameDialog(FrameDialogKind::kMergeFonts, this, record);
  // Choosing the current font itself is ruled out by the next test, so a font is not merged into
  // itself.
  FONT* source = record.answer == 900 && record.source >= 0 ? TheFontList().GetFont(record.source) : nullptr;
  if (source && source != font) {
    // Stored GSUB, GPOS or GDEF tables would name the wrong glyphs after
    // the merge: they go, when the person agrees.
    bool agreed = font->storedTables.count == 0 || !font->RemoveBinaryLayoutTables(true) ||
                  FrameMessage(this, FrameText("IDSD_CURRENT_FONT_CONTAINS_ORIGINAL_OPENTYPE_TABLES"), "", "IDS_YES",
                               "IDS_NO") == 900;
    if (agreed) {
      // With true the call above only finds out whether there is something to ask about; with
      // false it removes the tables. The removal comes before the merge, while a refusal leaves
      // both the tables and the font untouched.
      font->RemoveBinaryLayoutTables(false);
      font->MergeFonts(source, record.flags);
      font->modified = 1;
      SendMessage(kMsgFontChanged, WPARAM(TheFontList().current), 2);
    }
  }
  SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
}

void FMAIN::OnBlendFonts() {
  // Blending needs at least two open fonts; with fewer the command does nothing.
  if (TheFontList().Count() < 2) return;
  // The dialog blends and hands over a new font itself.
  FrameDialogRecord record;
  record.font = CurrentFont();
  record.answer = 901;
  RunFrameDialog(FrameDialogKind::kBlendFonts, this, record);
  SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
}

void FMAIN::OnAssignMask() {
  FONT* font = CurrentFont();
  AFXMDIWindow* active = GetActiveMDIWindow();
  if (!font || !active) return;
  // A selection exists only in a font window, so document stays null for other window kinds and
  // the dialog is told so through fontWindow.
  auto* document = WindowKind(active) == kFontWindowKind ? dynamic_cast<FrameDocument*>(active) : nullptr;
  FrameDialogRecord record;
  record.font = font;
  record.fontWindow = document != nullptr;
  record.answer = 901;
  RunFrameDialog(FrameDialogKind::kAssignMask, this, record);
  const FONT* source = record.answer == 900 ? TheFontList().GetFont(record.source) : nullptr;
  if (source) {
    const bool all = (record.flags & kMaskAllGlyphs) != 0;
    // Only the selected cells, when the font window has a selection.
    std::vector<bool> cells;
    // The request for all glyphs overrides the selection. Leaving cells empty means no
    // restriction, because an empty vector is passed to AssignMask as null.
    if (document && (record.flags & kMaskSelectedOnly) && !all && document->SelectedCellCount() > 0) {
      cells.assign(size_t(std::max(font->lastCell + 1, 0)), false);
      std::vector<int32_t> selected;
      for (int32_t g = 0; g < font->GlyphCount(); ++g)
        if (document->IsGlyphCellSelected(g)) {
          selected.push_back(g);
          // The selection comes as glyph indices while AssignMask takes cells, so each glyph is
          // translated. Glyphs without a cell inside the range are left out of the vector.
          const int32_t cell = font->CellToGlyphIndexReverse(g);
          if (cell >= 0 && size_t(cell) < cells.size()) cells[size_t(cell)] = true;
        }
      // Begin has to run before AssignMask alters the glyphs. It is called for up to 128 selected
      // glyphs; a larger selection goes ahead without it.
      if (selected.size() <= 128)
        for (int32_t g : selected) GLYPHCHANGE::Begin(font, g);
    }
    // Assigning master by master needs equal layer counts, or a source with a single layer. If
    // neither holds, the request is dropped and the record's weights are used.
    const bool byMasters =
        (record.flags & kMaskByMasters) && (source->LayerCount() == font->LayerCount() || source->LayerCount() == 1);
    font->AssignMask(source, byMasters ? nullptr : &record.weights, all ? 1u : 0u, cells.empty() ? nullptr : &cells);
    if (all) font->RebuildCellMap(*options_);
    GLYPHCHANGE::End(font, -1);
  }
  SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
}

void FMAIN::OnModifyAxisNames() {
  FONT* font = CurrentFont();
  if (!font || !font->design || font->design->axisCount <= 0) return;
  const int32_t fontIndex = TheFontList().current;
  CEditAxisDlg dialog(this);
  dialog.SetFont(font);
  if (dialog.DoModal() == 900 && dialog.Design()) {
    AFXHost* layersPanel = Panel(FramePanel::kLayers);
    // The shown master is read before the messages below, which may make the panel change it, and
    // is then sent again within the valid range.
    const int32_t shownMaster = layersPanel ? int32_t(layersPanel->SendMessage(kMsgQueryMaster)) : 0;
    // The dialog edits a design of its own, so a cancel needs no undoing. Accepting copies the
    // contents into the font's design object, which stays the same object for anything pointing to
    // it.
    font->design->Assign(*dialog.Design());
    SendMessage(kMsgFontChanged, WPARAM(fontIndex), 0);
    BroadcastToDocuments(kMsgFontMastersChanged, WPARAM(fontIndex), 0);
    SendMessage(kMsgSetMaster, 0, std::clamp(shownMaster, 0, font->LayerCount() - 1));
  }
  SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
}

void FMAIN::OnEditAxisGraph() {
  FONT* font = CurrentFont();
  if (!font || !font->design || font->design->axisCount <= 0) return;
  const int32_t index = TheFontList().current;
  MMDESIGN kept;
  // The dialog can apply changes to the font while it is open, so a full copy of the design and
  // the modified state are kept for a cancel.
  kept.Assign(*font->design);
  const int32_t wasModified = font->modified;
  FrameDialogRecord record;
  record.font = font;
  record.answer = 901;
  RunFrameDialog(FrameDialogKind::kAxisGraph, this, record);
  const bool ok = record.answer == 900, applied = (record.flags & kAxisGraphApplied) != 0;
  // Cancelling after an apply restores the design and the modified state together, so a font that
  // was unmodified before counts as unmodified again.
  if (!ok && applied) {
    font->design->Assign(kept);
    font->modified = wasModified;
  }
  if (ok && (record.flags & kAxisGraphModified)) font->modified = 1;
  // The windows are told when the design they show has changed: after OK with modifications, or
  // after a cancel that took back applied ones. OK without modifications and a cancel without an
  // apply send nothing.
  if ((ok && (record.flags & kAxisGraphModified)) || (!ok && applied)) SendMessage(kMsgFontChanged, WPARAM(index), 0);
  SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
}
