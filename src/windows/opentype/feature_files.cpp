// The feature editor's whole-code commands: a feature file opened into
// the font, the code saved as a feature file (or, compiled first, as a
// VOLT project), and all OpenType data removed.
#include <strings.h>

#include <filesystem>
#include <sstream>

#include "controls/panels/field_helpers.h"
#include "formats/otf/feature_compiler.h"
#include "framework/commands/command_ids.h"
#include "framework/file_dialog.h"
#include "framework/message_box.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "opentype/font_layout.h"
#include "platform/bundle.h"
#include "platform/file_access.h"
#include "platform/safe_file.h"
#include "windows/opentype/opentype_panel.h"

namespace {

// True only for the Yes button; any other answer counts as a refusal. The key names a localized
// text, not the text itself.
bool Confirm(const char* key) { return AfxMessageBox(OpenTypeText(key).c_str(), MB_YESNO) == IDYES; }

}  // namespace

bool COpenTypeDlg::LoadFeatureFile(const std::string& path) {
  if (!font_) return false;
  // Reading comes before the question and the delete, so a failed read returns while the font
  // still has its old data and nobody has been asked anything.
  std::string text;
  // A file that cannot be read, or holds nothing, changes nothing.
  if (!vx::ReadUserFile(path, &text, nullptr, kFeatureFileLimit) || text.empty()) return false;
  if (font_->otData) {
    if (!Confirm("IDSD_ARE_YOU_SURE_TO_REPLACE_THE_CURRENT_OPENTYPE_DATA")) return false;
    // The font holds its layout data through this raw pointer, so the old object is deleted here
    // and the pointer cleared before the new one is built.
    delete font_->otData;
    font_->otData = nullptr;
  }
  auto* data = new OT_DATA;
  data->ReadFeatureCode(text);
  font_->otData = data;
  font_->SetModified(1);
  // The font is the same one, but its data object is new; the dialog is set up again so that it
  // shows the blocks just read.
  SetFont(font_, true);
  return true;
}

// Classes come first and only when the preferences ask for them, then the prefix and blocks: the
// same order CompileTables writes for the compiler. Without layout data the text is empty.
std::string COpenTypeDlg::FeatureFileText() {
  OT_DATA* data = Data();
  if (!data) return {};
  std::string text;
  const OPTIONS& options = AfxGetOptionsOrDefaults();
  if (options.OTAddClasses) font_->WriteClassesFeatureText(text, options);
  std::ostringstream code;
  data->WriteFeatureCode(code, "");
  return text + code.str();
}

bool COpenTypeDlg::SaveFeatureFile(const std::string& path) {
  OT_DATA* data = Data();
  if (!data) return false;
  std::string bytes;
  // The extension alone picks the format, whatever its case: "a.VTP" becomes a project, every
  // other name gets the plain feature text.
  if (strcasecmp(std::filesystem::path(path).extension().c_str(), ".vtp") == 0) {
    // The project carries the compiled lookups: they are made current.
    OnCompile();
    // Compiling can install a rebuilt data object in the font, so the pointer taken at the top may
    // no longer be valid and is fetched again.
    data = Data();
    if (!data) return false;
    std::ostringstream out;
    WriteVoltProject(*data, out, font_);
    bytes = out.str();
  } else {
    bytes = FeatureFileText();
  }
  // The old file stays whole until the new one is completely written.
  vx::SafeFile out(path);
  // The steps run left to right and stop at the first that fails; only a successful Commit counts
  // as saved. The message then gives the text, the path and the file's own error, one below the
  // other.
  if (!out.IsOpen() || !out.Write(bytes) || !out.Commit()) {
    const std::string message = OpenTypeText("IDSD_FEATURE_FILE_NOT_SAVED") + "\n" + path + "\n" + out.Error();
    AfxMessageBox(message.c_str());
    return false;
  }
  return true;
}

void COpenTypeDlg::RemoveAllData() {
  if (!font_ || !font_->otData) return;
  if (!Confirm("IDSD_ARE_YOU_SURE_TO_REMOVE_ALL_OPENTYPE_DATA")) return;
  delete font_->otData;
  font_->otData = nullptr;
  font_->SetModified(1);
  SetFont(font_, true);
}

void COpenTypeDlg::OpenFeatureFileDialog() {
  if (!font_) return;
  CFileDialogEx dialog(true, "fea", "", 0x801800, "131", this);
  if (const char* folder = GetStoredDirectory("Features"); folder && *folder) dialog.initialFolder = folder;
  if (dialog.DoModal() != 900 || dialog.GetPathName().empty()) return;
  const std::string path = dialog.GetPathName();
  // The folder is remembered before the file is read, so it stays the starting folder even if the
  // load is declined. Opening and saving share this one entry.
  SetStoredDirectory(std::filesystem::path(path).parent_path().c_str(), "Features");
  LoadFeatureFile(path);
}

void COpenTypeDlg::SaveFeatureFileDialog() {
  if (!Data()) return;
  CFileDialogEx dialog(false, "fea", "", 0x800802, "132", this);
  if (const char* folder = GetStoredDirectory("Features"); folder && *folder) dialog.initialFolder = folder;
  if (dialog.DoModal() != 900 || dialog.GetPathName().empty()) return;
  const std::string path = dialog.GetPathName();
  SetStoredDirectory(std::filesystem::path(path).parent_path().c_str(), "Features");
  // The result can be dropped because SaveFeatureFile reports a failed write itself.
  SaveFeatureFile(path);
}
