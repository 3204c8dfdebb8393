// The combo boxes' edit text by injected input: a paste keeps the first
// line, Return and the arrows broadcast when asked to, and a read-only pane
// takes no edits.
#include "controls/text/combo_edit_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "controls/te32k_window_fixture.h"
#include "controls/text/clipboard_text.h"

namespace {

struct ComboMessages : LListener {
  std::vector<std::pair<MessageT, intptr_t>> seen;
  void ListenToMessage(MessageT message, void* ioParam) override {
    // The arrow notices carry a plain number in the pointer argument, so it is stored as an
    // integer and never dereferenced.
    seen.emplace_back(message, reinterpret_cast<intptr_t>(ioParam));
  }
};

class ComboEditTextTest : public TE32KWindowTest {
 public:
  // Makes the combo the target before returning it, so that the keys and text a test sends next go
  // to it.
  CComboEditText* MakeCombo() {
    SPaneInfo info;
    info.superView = window_;
    info.paneID = 8;
    info.width = 160;
    info.height = 22;
    info.left = 20;
    info.top = 20;
    auto* combo = new CComboEditText(info, window_, "", FourCC("comb"));
    window_->Show();
    h_.Run();
    LCommander::SwitchTarget(combo);
    h_.Run();
    return combo;
  }
};

TEST_F(ComboEditTextTest, APasteKeepsTheFirstLineAndKeysBroadcastWhenAsked) {
  CComboEditText* combo = MakeCombo();
  WriteClipboardText("first\rsecond");
  Command(combo, cmd_Paste);
  EXPECT_EQ(combo->GetText(), "first");

  ComboMessages log;
  // The log joins only after the paste, so it starts empty whatever the paste broadcast.
  combo->AddListener(&log);
  combo->SetText("first");  // unchanged: nothing happens
  EXPECT_TRUE(log.seen.empty());
  combo->SetArrowMessage(FourCC("CEud"));
  combo->SetReturnBroadcasts(true);
  Key(kUpKey);
  Key(kDownKey);
  Key(kReturnKey);
  // Stops the test here on a wrong count, since the lines below index the log.
  ASSERT_EQ(log.seen.size(), 3u);
  // Up comes as 1 and Down as 0 under the one arrow message; Return sends the message given to the
  // constructor.
  EXPECT_EQ(log.seen[0], std::make_pair(MessageT(FourCC("CEud")), intptr_t(1)));
  EXPECT_EQ(log.seen[1], std::make_pair(MessageT(FourCC("CEud")), intptr_t(0)));
  EXPECT_EQ(log.seen[2].first, MessageT(FourCC("comb")));

  combo->SetReadOnly(true);
  Type("zz");
  Key(kBackspaceKey);
  // The clipboard still holds the two lines from above, so this paste has text to insert.
  Command(combo, cmd_Paste);
  Command(combo, cmd_Clear);
  EXPECT_EQ(combo->GetText(), "first");
  combo->RemoveListener(&log);
  delete combo;
}

}  // namespace
