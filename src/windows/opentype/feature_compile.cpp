// Compiling the feature editor's code: the classes, the prefix and the
// blocks written as one feature file in the compiler's private folder,
// glyph names the font lacks collected over the compiler's runs and listed
// once, the tables read back into the font's layout data, and a failure's
// line selected in its editor.
#include <strings.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string_view>

#include "controls/panels/msg_dlg.h"
#include "formats/otf/feature_compiler.h"
#include "framework/settings/options.h"
#include "framework/settings/shared_files.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "model/font/font.h"
#include "model/font/tt_info.h"
#include "model/glyph/glyph.h"
#include "opentype/font_layout.h"
#include "windows/fontwindow/symbols_dialog.h"
#include "windows/opentype/opentype_panel.h"
#include "windows/opentype/ot_sample_frame.h"

namespace {

// Line breaks as the layout model counts them (CR LF is one).
int32_t CountLines(const std::string& s) {
  int32_t n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\r' && s[i] != '\n') continue;
    ++n;
    if (i + 1 < s.size() && (s[i + 1] == '\r' || s[i + 1] == '\n') && s[i + 1] != s[i]) ++i;
  }
  return n;
}

void Output(const std::string& line) { SendToMainWindow(kMsgOutputText, 0, reinterpret_cast<LPARAM>(line.c_str())); }

// The glyph names a compiler run reported as not in the font
// ('Glyph "name" not in font').
std::vector<std::string> NamesNotInFont(const std::vector<std::string>& messages) {
  static constexpr std::string_view kEnd = "\" not in font";
  std::vector<std::string> names;
  for (const std::string& text : messages)
    for (size_t end = text.find(kEnd); end != std::string::npos; end = text.find(kEnd, end + 1)) {
      const size_t open = text.rfind('"', end == 0 ? 0 : end - 1);
      if (open == std::string::npos || open < 6 || end <= open + 1) continue;
      const std::string before = text.substr(open - 6, 6);
      if (before != "Glyph " && before != "glyph ") continue;
      names.push_back(text.substr(open + 1, end - open - 1));
    }
  return names;
}

// The compiler's folder of include files: the user's "Features" folder.
std::string FeaturesFolder() {
  char buffer[2048] = {};
  if (CSharedFilesMgr* files = AfxGetSharedFilesMgr();
      files && files->GetDomainFolder("Features", 0, buffer, sizeof buffer, 0) == 0)
    return buffer;
  return {};
}

constexpr int kMaxCompilerRuns = 64;

}  // namespace

bool COpenTypeDlg::CompileTables(FEATURECOMPILE& result, FEATURETABLES& tables) {
  OT_DATA* data = Data();
  if (!font_ || !data) return false;
  SendToMainWindow(kMsgOutputText, 1, 0);
  // One run's messages wait until it is known whether the run only found
  // more missing glyphs (then they are left out: the names are listed).
  std::vector<std::pair<int, std::string>> pending;
  const FEATUREMESSAGE sink = [&pending](int type, const std::string& text) {
    if (!text.empty()) pending.emplace_back(type, text);
  };
  auto flush = [&pending] {
    static const char* const kPrefixes[] = {"[NOTE] ", "[WARNING] ", "[ERROR] ", "[FATAL] "};
    for (const auto& [type, text] : pending) Output((type >= 0 && type <= 3 ? kPrefixes[type] : "") + text + "\n");
    pending.clear();
  };
  FEATURECOMPILER* host = nullptr;
  try {
    host = FEATURECOMPILER::CreateForFont(FeaturesFolder().c_str(), sink);
  } catch (...) {
    host = nullptr;
  }
  if (!host) {
    pending.emplace_back(2, "There is no temporary folder for the feature compiler.");
    flush();
    return false;
  }
  struct Release {
    FEATURECOMPILER* host;
    ~Release() {
      try {
        FEATURECOMPILER::DestroyForFont(host);
      } catch (...) {
      }
    }
  } release{host};

  // The file: the classes (when the preferences ask for them), then the
  // prefix and the blocks in the list's order. It lives in the compiler's
  // own private folder, which goes with the host.
  const OPTIONS& options = AfxGetOptionsOrDefaults();
  std::string classes;
  if (options.OTAddClasses) font_->WriteClassesFeatureText(classes, options);
  const int32_t classLines = CountLines(classes);
  SyncBlockOrder();
  std::ostringstream codeText;
  data->WriteFeatureCode(codeText, "");
  const std::string path = (host->Folder() / "features.fea").string();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << classes << codeText.str();
    if (!out.flush()) {
      pending.emplace_back(2, "The feature code could not be written for the compiler.");
      flush();
      return false;
    }
  }

  bool ok = false;
  std::set<std::string> known;
  for (int run = 0; run < kMaxCompilerRuns; ++run) {
    std::vector<std::string> texts;
    try {
      ok = host->CollectTables(0, font_, path.c_str(), &tables, 0, nullptr, 0) != 0;
    } catch (...) {
      ok = false;
    }
    if (ok) break;
    for (const auto& message : pending) texts.push_back(message.second);
    std::vector<std::string> fresh;
    for (const std::string& name : NamesNotInFont(texts))
      if (known.insert(name).second) fresh.push_back(name);
    if (fresh.empty()) break;
    // The names get identifiers past the font's last glyph and the next
    // run goes on past them.
    pending.clear();
    bool added = true;
    for (const std::string& name : fresh) {
      Output("Missing glyph: " + name + "\n");
      result.missing.push_back(name);
      if (host->AddGlyphName(name.c_str()) != 0) added = false;
    }
    if (!added) break;
  }
  if (!result.missing.empty()) {
    pending.clear();
    pending.emplace_back(2, "One of more glyphs not found in the font");
    flush();
    return false;
  }
  flush();
  if (!ok) {
    // A failure in the written text: its block (or the prefix) and line.
    if (FEATURECOMPILER::ErrorLine > 0 && strcasecmp(FEATURECOMPILER::ErrorFile.c_str(), path.c_str()) == 0) {
      result.errorLine = FEATURECOMPILER::ErrorLine;
      int32_t block = -2, line = 0;
      if (data->LocateLine(result.errorLine - classLines, block, line)) {
        result.errorBlock = block;
        result.errorLineInPart = line;
        if (block >= 0) {
          for (int32_t r = 0; r < RowCount(); ++r)
            if (list.GetItemData(r) == block) {
              MarkRow(r);
              SelectRow(r);
              SelectLine(code, line);
              break;
            }
        } else {
          ReloadPrefix();
          SelectLine(prefix, line);
        }
      }
    }
    return false;
  }
  return true;
}

FEATURECOMPILE COpenTypeDlg::OnCompile() {
  FEATURECOMPILE result;
  FEATURETABLES tables;
  const bool install = installHeld || (IsCommandKeyDown() && IsShiftKeyDown());
  if (!CompileTables(result, tables)) {
    if (!result.missing.empty()) CreateMissingGlyphs(result.missing);
    return result;
  }
  // The tables read back: GPOS first, GSUB's lookups after its.
  auto compiled = std::make_unique<OT_DATA>();
  OT_FONTGLYPHS glyphs(font_);
  if (!tables.gpos.empty())
    compiled->ReadTable(tables.gpos.data(), uint32_t(tables.gpos.size()), OT_KIND_GPOS, &glyphs);
  if (!tables.gsub.empty())
    compiled->ReadTable(tables.gsub.data(), uint32_t(tables.gsub.size()), OT_KIND_GSUB, &glyphs);
  compiled->SetData(nullptr, 0);
  result.compiled = true;
  if (OT_DATA* data = Data(); data && !install) {
    data->TakeFrom(*compiled, false);
    // The sample tab applies the new lookups.
    if (COTSampleDlg* sample = SamplePanel()) {
      sample->SetFont(font_, true);
      sample->FillScriptList();
    }
  } else {
    // Installing shows the font again, which tells the sample tab.
    InstallRebuiltData(std::move(compiled));
  }
  return result;
}

FEATURECOMPILE COpenTypeDlg::OnCompileAndStore() {
  FEATURECOMPILE result;
  FEATURETABLES tables;
  // Missing glyphs are only reported here.
  if (!CompileTables(result, tables) || (tables.gpos.empty() && tables.gsub.empty())) return result;
  // Only a font that keeps binary layout tables gets the compiled ones.
  if (!font_->RemoveBinaryLayoutTables(true)) return result;
  CMsgDlg box(this);
  box.headline = OpenTypeText("IDSD_IF_YOU_CONTINUE_TO_STORE_COMPILED_TABLES").c_str();
  box.message = OpenTypeText("IDSD_DO_YOU_WANT_TO_CONTINUE_AND_STORE_TABLES").c_str();
  box.okCaption = OpenTypeText("IDS_YES").c_str();
  box.cancelCaption = OpenTypeText("IDS_NO").c_str();
  if (box.DoModal() != 900) return result;
  font_->RemoveBinaryLayoutTables(false);
  for (const auto& [tag, bytes] :
       {std::pair<const char*, const std::vector<uint8_t>*>{"GPOS", &tables.gpos}, {"GSUB", &tables.gsub}}) {
    if (bytes->empty()) continue;
    auto* table = new TT_CUSTOM_TABLE();
    table->tag = uint32_t(uint8_t(tag[0])) | uint32_t(uint8_t(tag[1])) << 8 | uint32_t(uint8_t(tag[2])) << 16 |
                 uint32_t(uint8_t(tag[3])) << 24;
    table->SetData(bytes->data(), int(bytes->size()));
    font_->storedTables.Append(&table, 1);
  }
  font_->SetModified(1);
  result.compiled = true;
  return result;
}

void COpenTypeDlg::SelectLine(CMyRichEditCtrl* editor, int32_t line) {
  if (!editor || line < 1 || line > editor->GetLineCount()) return;
  const int32_t at = line - 1;
  editor->SetFocus();
  editor->SetSelection(CTextPos{at, 0}, CTextPos{at, editor->GetLineLength(at)});
  editor->SetCursorPos(CTextPos{at, editor->GetLineLength(at)});
  editor->ScrollIntoView(CTextPos{at, 0});
  editor->Invalidate();
}

void COpenTypeDlg::CreateMissingGlyphs(const std::vector<std::string>& names) {
  if (!font_ || names.empty()) return;
  std::vector<CRefString> copies(names.begin(), names.end());
  NAMELIST list;
  for (CRefString& name : copies) {
    CRefString* pointer = &name;
    list.Append(&pointer, 1);
  }
  CSymbolsInFontDlg dialog(AfxGetMainWnd(), "IDS_OT_CREATEGLYPHS", &list, kSymbolsListLayout);
  const int32_t answer = dialog.DoModal();
  list.count = 0;
  if (answer != 900) return;
  // The glyphs made now carry the mark, the ones made before lose it.
  for (int g = 0; g < font_->GlyphCount(); ++g)
    if (GLYPH* glyph = font_->GetGlyph(g); glyph && glyph->mark == 245) glyph->mark = 0;
  for (const std::string& name : names) {
    GLYPH* glyph = font_->GenerateGlyph(name.c_str(), nullptr, false, 0, nullptr);
    if (!glyph) continue;
    glyph->mark = 245;
    font_->AddGlyph(glyph, 0);
  }
  font_->SetModified(1);
  SendToMainWindow(kMsgFontChanged, WPARAM(-1), 2);
}
