// The colour dialog.
#include "platform/kit/color_picker.h"

#include <charconv>

#include "platform/kit/controls.h"
#include "platform/kit/dialog_keys.h"
#include "platform/kit/l_window.h"
#include "platform/kit/layout.h"
#include "platform/text_encoding.h"

namespace {

// Pane IDs of the layout; each component's slider is 10 times its number
// plus 1 and its field plus 2 (red 1, green 2, blue 3).
enum : PaneIDT { kPrompt = 1, kNewSwatch = 2, kOldSwatch = 3, kOK = 900, kCancel = 901 };

// Lets loops treat the components alike, by reference; an index other than 0 or 1 gives blue.
UInt16& Component(RGBColor& c, int i) { return i == 0 ? c.red : i == 1 ? c.green : c.blue; }

// Tab and Shift-Tab select the whole value of the field they reach, ready
// to be typed over.
class TabSelectsAll : public LAttachment {
 public:
  explicit TabSelectsAll(LWindow* window) : LAttachment(msg_KeyPress, true), window_(window) {}
  // The flag is set again for each message, because ExecuteSelf clears it on a Tab and the next
  // key would otherwise still find it cleared.
  bool Execute(MessageT message, void* ioParam) override {
    SetExecuteHost(true);
    return LAttachment::Execute(message, ioParam);
  }

 protected:
  void ExecuteSelf(MessageT, void* ioParam) override {
    const auto& event = *static_cast<const EventRecord*>(ioParam);
    if (event.what == keyUp || (event.message & charCodeMask) != 0x09) return;
    // The window handles the Tab first, so that the target read next is the field just reached.
    // The host is then told not to go on with the same key, which would be handled twice.
    window_->HandleKeyPress(event);
    if (auto* field = dynamic_cast<LEditText*>(LCommander::GetTarget())) field->SelectAll();
    SetExecuteHost(false);
  }

 private:
  LWindow* window_;
};

// The state of one run of the dialog and the listener of its controls. `color` keeps 16 bits a
// component while sliders and fields show the top byte. `adjusting` is set while ShowColor writes
// to the controls, so that messages they send meanwhile are not taken for the person's input.
struct ColorDialog : LListener {
  LWindow* window = nullptr;
  RGBColor original{}, color{};
  bool accepted = false, adjusting = false;
  LColorSwatch* now = nullptr;
  LControl* sliders[3] = {};
  LEditText* fields[3] = {};

  // Shows the colour everywhere but in the field being typed into.
  void ShowColor(const LPane* typing = nullptr) {
    adjusting = true;
    if (now) now->SetSwatchColor(color);
    for (int i = 0; i < 3; ++i) {
      const int32_t value = Component(color, i) >> 8;
      if (sliders[i]) sliders[i]->SetValue(value);
      if (fields[i] && fields[i] != typing) fields[i]->SetText(std::to_string(value));
    }
    adjusting = false;
  }

  void ListenToMessage(MessageT message, void*) override {
    if (adjusting) return;
    if (message == kOK || message == kCancel) {
      accepted = message == kOK;
      // Ends the loop RunColorDialog waits in, which then reads `accepted`.
      QuitAppModalLoopForWindow(window->GetMacWindow());
      return;
    }
    if (message == kOldSwatch) {
      color = original;
      ShowColor();
      return;
    }
    // Component i answers to two messages: for green, i = 1, the slider's is 21 and the field's is
    // 22.
    for (int i = 0; i < 3; ++i) {
      int32_t value = -1;
      const LPane* typing = nullptr;
      if (message == MessageT(10 * (i + 1) + 1) && sliders[i]) {
        value = sliders[i]->GetValue();
      } else if (message == MessageT(10 * (i + 1) + 2) && fields[i]) {
        // A field takes a whole number from 0 to 255; anything else waits
        // for more typing.
        const std::string text = fields[i]->GetText();
        // The whole text must be consumed: "", "12a" and "300" return here with the colour
        // unchanged.
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > 255) return;
        typing = fields[i];
      } else {
        continue;
      }
      // A component keeps its low bits while its top byte stays.
      if (value != Component(color, i) >> 8) Component(color, i) = UInt16(value * 257);
      ShowColor(typing);
      return;
    }
  }
};

}  // namespace

bool RunColorDialog(const std::string& prompt, const RGBColor& in, RGBColor* out, Point where) {
  // Set before anything can fail, so that each false return leaves the input colour there.
  if (out) *out = in;
  std::string error;
  ColorDialog d;
  LView* built = nullptr;
  try {
    built = CreateFromLayout(kColorDialogLayout, LCommander::GetTopCommander(), nullptr, &error);
  } catch (...) {
    built = nullptr;
  }
  d.window = dynamic_cast<LWindow*>(built);
  auto* ok = d.window ? dynamic_cast<LControl*>(d.window->FindPaneByID(kOK)) : nullptr;
  auto* cancel = d.window ? dynamic_cast<LControl*>(d.window->FindPaneByID(kCancel)) : nullptr;
  // Without OK and Cancel the modal loop could not be ended from here, so such a layout is
  // refused. The other panes are optional and are tested before use.
  if (!ok || !cancel) {
    delete built;
    return false;
  }
  d.original = d.color = in;
  d.now = dynamic_cast<LColorSwatch*>(d.window->FindPaneByID(kNewSwatch));
  for (LControl* c : {ok, cancel}) c->AddListener(&d);
  if (auto* old = dynamic_cast<LColorSwatch*>(d.window->FindPaneByID(kOldSwatch))) {
    old->SetSwatchColor(in);
    // With picking on, a click would open the swatch's own menu, which can lead to this dialog
    // again. With it off, the click just sends the swatch's message.
    old->SetPicksColor(false);
    old->AddListener(&d);
  }
  if (d.now) d.now->SetPicksColor(false);
  for (int i = 0; i < 3; ++i) {
    d.sliders[i] = dynamic_cast<LControl*>(d.window->FindPaneByID(PaneIDT(10 * (i + 1) + 1)));
    d.fields[i] = dynamic_cast<LEditText*>(d.window->FindPaneByID(PaneIDT(10 * (i + 1) + 2)));
    if (d.sliders[i]) d.sliders[i]->AddListener(&d);
    if (d.fields[i]) {
      d.fields[i]->SetMaxChars(3);
      d.fields[i]->AddListener(&d);
    }
  }
  if (LPane* text = d.window->FindPaneByID(kPrompt)) text->SetText(prompt);
  d.window->AddAttachment(new LDialogKeys(ok, cancel));
  d.window->AddAttachment(new TabSelectsAll(d.window));
  d.ShowColor();
  if (where.h >= 0 && where.v >= 0) MoveWindow(d.window->GetMacWindow(), where.h, where.v, false);
  d.window->Show();
  d.window->Select();
  if (d.fields[0]) {
    LCommander::SwitchTarget(d.fields[0]);
    d.fields[0]->SelectAll();
  }
  const OSStatus status = RunAppModalLoopForWindow(d.window->GetMacWindow());
  // The window goes while `d`, the listener its controls point to, still exists. The result is
  // held in `d`, not in the panes.
  delete d.window;
  if (status != noErr || !d.accepted) return false;
  if (out) *out = d.color;
  return true;
}

Boolean GetColor(Point where, const unsigned char* prompt, const RGBColor* inColor, RGBColor* outColor) {
  const RGBColor in = inColor ? *inColor : RGBColor{0, 0, 0};
  std::string text;
  // A Pascal string starts with its length byte, so the characters begin one byte in.
  if (prompt) text = vx::MacRomanToUtf8(std::string(reinterpret_cast<const char*>(prompt + 1), prompt[0]));
  // (0, 0) is where the classic call centres the dialog.
  if (where.h == 0 && where.v == 0) where = Point{-1, -1};
  return RunColorDialog(text, in, outColor, where);
}
