// The edit control wrappers.
#include "controls/text/edit_wrappers.h"

#include <algorithm>
#include <string>

#include "controls/text/combo_edit_text.h"
#include "controls/text/custom_edit_view.h"
#include "controls/wrapper_support.h"
#include "graphics/color_word.h"
#include "platform/kit/controls.h"
#include "platform/kit/text_engine.h"

namespace {

// Gives several kinds of text pane one set of operations. AttachChild finds out the pane's kind
// and fills the matching pointers, and later calls choose their path by testing which of them are
// set, the more specific first. Two private messages let OnControlMessage tell an edit from a
// click before it notifies the parent. The pointers are only borrowed and are cleared together
// when the binding changes.
constexpr MessageT kMsgTextClicked = MessageT(0x63547843);  // 'cTxC'
constexpr MessageT kMsgTextEdited = MessageT(0x63547845);   // 'cTxE'

}  // namespace

// The parent must not be null, as its super commander is read here; a null text becomes an empty
// one.
int CEdit::Create(const char*, const char* text, uint32_t style, const Rect& rect, AFXHost* parent, int32_t id) {
  style_ = style;
  const SPaneInfo info = WrapperPaneInfo(style, rect, id, parent);
  SetParent(parent);
  LEditText* pane = (style & 0x00800000u) ? new LEditText(info, parent->GetSuperCommander(), text ? text : "", 0)
                                          : new CComboEditText(info, parent->GetSuperCommander(), text ? text : "", 0);
  pane->SetMaxChars(255);
  if (!(style & 0x08000000u)) pane->Enable();
  AttachPane(pane, true);
  // The result is 1 once the pane is bound and 0 when the base class refuses it.
  const int attached = AttachChild(pane);
  if (style & 0x10u) EnableDropTarget();
  return attached;
}

// Forgets the pane without deleting anything, so no pointer of a former kind can steer a later
// call.
void CEdit::ClearKinds() {
  editText_ = nullptr;
  customTE32K_ = nullptr;
  field_ = nullptr;
  view_ = nullptr;
  textObject_ = nullptr;
  te_ = nullptr;
  customEdit_ = nullptr;
}

int CEdit::AttachChild(LPane* pane) {
  // A refused pane returns before ClearKinds, leaving the earlier kind pointers as they were.
  if (!AFXHost::AttachChild(pane)) return 0;
  ClearKinds();
  if (auto* edit = dynamic_cast<LEditText*>(pane)) {
    editText_ = edit;
    textObject_ = edit->GetTextObject();
  } else if (auto* text = dynamic_cast<LCustomEditView*>(pane)) {
    customEdit_ = text;
    textObject_ = text->GetTextObject();
    text->SetChangeMessage(kMsgTextEdited);
    text->SetClickMessage(kMsgTextClicked);
  } else if (auto* custom = dynamic_cast<LCustomTE32KView*>(pane)) {
    // This kind is also a CTE32KView, so it must be tested before that general case, which would
    // accept it without setting the two messages.
    customTE32K_ = custom;
    view_ = custom;
    custom->SetChangeMessage(kMsgTextEdited);
    custom->SetClickMessage(kMsgTextClicked);
    te_ = custom->GetTE32KHandle();
  } else if (auto* field = dynamic_cast<CTE32KField*>(pane)) {
    field_ = field;
    te_ = field->GetTE32KHandle();
    // The record is deactivated only when the pane could take the drawing focus.
    if (field->FocusDraw()) TE32KDeactivate(te_);
  } else if (auto* view = dynamic_cast<CTE32KView*>(pane)) {
    view_ = view;
    te_ = view->GetTE32KHandle();
  }
  return 1;
}

int CEdit::OnNotifyUnhandled(MessageT message, void* ioParam) {
  const int took = AFXHost::OnNotifyUnhandled(message, ioParam);
  // Once cleared, queries give their answers for no pane: GetWindowTextLength returns -1 and
  // GetSel 0, 0.
  if (took) ClearKinds();
  return took;
}

void CEdit::OnControlMessage(MessageT message, void* ioParam) {
  // Keeping the low 16 bits holds the sum within 65,536 values of the message base; a pane ID of
  // -1 adds 65,535.
  const uint32_t id = uint32_t(paneID_) & 0xFFFF;
  const auto self = reinterpret_cast<LPARAM>(this);
  // For a click ioParam is forwarded as WPARAM, so the parent receives the value the pane sent
  // along; the other notifications carry 0.
  if (message == kMsgTextClicked)
    SendToParent(kMsgControlNotify + id, reinterpret_cast<WPARAM>(ioParam), self);
  else if (message == kMsgTextEdited)
    SendToParent(kMsgTextChanged + id, 0, self);
  else
    SendToParent(kMsgControlNotify + id, 0, self);
}

int32_t CEdit::GetWindowTextLength() {
  if (textObject_) return TextEngine::GetLength(&textObject_);
  if (te_) return te_->teLength;
  return -1;
}

void CEdit::GetWindowText(CRefString& text) {
  if (customTE32K_) {
    text = CRefString(customTE32K_->GetText().c_str());
    return;
  }
  if (textObject_) {
    // The text object holds the text; the pane's descriptor may lag it.
    text = CRefString(TextEngine::CopyText(&textObject_, 0, -1).c_str());
    return;
  }
  text = AFXHost::GetWindowText();
}

int CEdit::GetWindowTextToBuffer(char* buffer, int size) {
  // Only this kind fills the buffer itself; the others go through the base class.
  if (customTE32K_) return customTE32K_->GetText(buffer, size);
  return AFXHost::GetWindowText(buffer, size);
}

void CEdit::SetWindowText(const char* text) {
  if (customTE32K_) {
    // The stopper lasts until the return, so it covers the selection changes as well as the new
    // text.
    StListeningStopper stopper(this);
    customTE32K_->FocusDraw();
    // Collapsing the selection first keeps old offsets from outlasting the text they belonged to.
    customTE32K_->SetSelectionRange(0, 0);
    const std::string utf8 = text ? text : "";
    customTE32K_->SetTextPtr(utf8.data(), int32_t(utf8.size()));
    customTE32K_->SetSelectionRange(0, 0);
    return;
  }
  if (field_) {
    StListeningStopper stopper(this);
    field_->SetText(text ? text : "");
    return;
  }
  AFXHost::SetWindowText(text);
}

void CEdit::GetSel(int32_t& start, int32_t& end) const {
  start = end = 0;
  if (textObject_) {
    TXNObject object = textObject_;
    TextEngine::GetSelection(&object, &start, &end);
  } else if (te_) {
    start = te_->selStart;
    end = te_->selEnd;
  }
}

void CEdit::SetSel(int32_t start, int32_t end, bool noScroll) {
  if (editText_) {
    editText_->SetSelection(start, end);
  } else if (customEdit_) {
    customEdit_->SetSelection(start, end);
  } else if (customTE32K_) {
    // For this kind view_ is set too, so testing it first is what gives it the scroll; noScroll
    // has no effect on the other kinds.
    customTE32K_->SetSel(start, end);
    if (!noScroll) customTE32K_->ForceAutoScroll(te_->destRect);
  } else if (field_) {
    field_->SetSelection(start, end);
  } else if (view_) {
    view_->SetSelectionRange(start, end);
  }
}

void CEdit::ReplaceSel(const char* text) {
  const std::string utf8 = text ? text : "";
  if (customTE32K_) {
    customTE32K_->ReplaceSel(utf8.data(), int32_t(utf8.size()));
  } else if (textObject_) {
    // Passing the current selection as both start and end replaces the selected text.
    TXNSetUTF8Text(textObject_, utf8, kTXNUseCurrentSelection, kTXNUseCurrentSelection);
  } else if (te_) {
    const std::string valid = TE32KValidUTF8(utf8.data(), int32_t(utf8.size()));
    if (field_) field_->FocusDraw();
    // Deleting and then inserting makes the replacement: "X" over units 2 to 4 of "abcdef" gives
    // "abXef". An empty text only deletes.
    TE32KDelete(te_);
    if (!valid.empty()) TE32KInsert(valid.data(), int32_t(valid.size()), te_);
  }
}

// Copying is left to the commander's command handling; without a commander the answer is false.
bool CEdit::Copy() { return commander_ && commander_->ProcessCommand(cmd_Copy); }

int32_t CEdit::GetLineCount() const {
  if (customEdit_) return customEdit_->GetLineCount();
  // Kinds other than the two custom views report 0 lines, which does not mean that they are empty.
  return customTE32K_ ? customTE32K_->GetLineCount() : 0;
}

void CEdit::SetReadOnly(bool readOnly) {
  // The cast gives null for a null pointer as well as for a plain LEditText; the plain one then
  // matches no branch and keeps its state.
  if (auto* combo = dynamic_cast<CComboEditText*>(editText_))
    combo->SetReadOnly(readOnly);
  else if (field_)
    field_->SetReadOnly(readOnly);
  else if (view_)
    view_->SetEditable(!readOnly);
}

// The two 32K kinds take the number as a traits ID, while other panes pass it to SetFontSize; the
// kit's edit text ignores the call.
void CEdit::SetFont(int16_t traitsID) {
  if (customTE32K_)
    customTE32K_->SetTextTraitsID(traitsID);
  else if (field_)
    field_->SetTextTraitsID(traitsID);
  else if (!editText_)
    SetFontSize(traitsID);
}

void CEdit::SetTextTraits(const TextTraitsRecord& traits) {
  // Focus is taken before the traits are applied; kinds with neither pointer leave the record
  // unused.
  if (customTE32K_) {
    customTE32K_->FocusDraw();
    customTE32K_->SetTextTraits(traits);
  } else if (field_) {
    field_->FocusDraw();
    field_->SetTextTraits(traits);
  }
}

int CEditEx::Create(const char*, const char* text, uint32_t style, const Rect& rect, AFXHost* parent, int32_t id) {
  style_ = style;
  const SPaneInfo info = WrapperPaneInfo(style, rect, id, parent);
  SetParent(parent);
  auto* pane = new LAMEEditText(info, text ? text : "", 0, 255, true, false, SelectTE32KKeyFilter(3),
                                parent->GetSuperCommander());
  if (!(style & 0x08000000u)) pane->Enable();
  AttachPane(pane, true);
  const int attached = AttachChild(pane);
  if (style & 0x10u) EnableDropTarget();
  return attached;
}

void CEditEx::SetFieldColor(uint32_t colorWord) {
  // The pane is looked up on each call, so this works only after Create or another attach; a null
  // pane_ ends in the throw as well.
  auto* field = dynamic_cast<LAMEEditText*>(pane_);
  if (!field) throw kErrNilP;
  RGBColor color;
  ColorToRGBColor(colorWord, color, true);
  // The text colour is set to black along with the background, replacing any other text colour.
  field->SetColors(RGBColor{0, 0, 0}, color);
  field->Refresh();
}
