#include "formats/fontlist/sfnt_open.h"

#include <cstring>
#include <memory>

#include "formats/fontlist/file_results.h"
#include "formats/sfnt/sfnt_import.h"
#include "framework/progress/status_dlg.h"
#include "framework/settings/options.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "opentype/font_layout.h"

FONT* ReadSfntFont(vx::TTF_FILE& file, const char* path, bool interactive, int* code, std::string* detail,
                   std::vector<std::string>* notes, const OPTIONS& options) {
  const char* dot = path ? std::strrchr(path, '.') : nullptr;
  std::unique_ptr<OT_DATA> layout;
  if (options.TTIReadOT && options.TTIReadBinaryOT) layout = std::make_unique<OT_DATA>();
  // No encoding is read here: the cmap's own replaces it, and a font without
  // one takes the standard encoding once the import is done.
  auto font = std::make_unique<FONT>(0);
  vx::OTF_READER reader;
  reader.layout = layout.get();
  vx::SFNTIMPORTNOTES found;
  if (interactive) {
    CStatusDlg::Begin();
    CStatusDlg::SetText2Id("IDSD_IMPORTING_FONT");
    CStatusDlg::SetTextId("IDSD_OPENING_OPENTYPE_FONT");
  }
  const int r = vx::ImportSfntFont(reader, &file, font.get(), interactive ? CStatusDlg::ProgressCallback : nullptr, 0,
                                   vx::SfntImportFlags(dot ? dot + 1 : "", options), &found, options);
  if (interactive) CStatusDlg::End();
  if (notes) *notes = found.skipped;
  if (r != 0) {
    *code = kOpenSfntError;
    if (detail) *detail = found.failure;
    return nullptr;
  }
  // The holder goes with the font unless it ended up empty.
  if (layout && (!layout->featureBlocks.empty() || !layout->features.empty() || layout->HasPrefix()))
    font->otData = layout.release();
  // The binary layout tables stay only when they are to be written back as
  // they were; otherwise the feature code stands for them.
  if (!(options.TTIReadBinaryOT && options.TTIStoreBinaryOT)) font->RemoveBinaryLayoutTables(false);
  if (!font->encoding) {
    font->encoding = new ENCODING();
    FONT::FillEncoding(1, font->encoding, font->customEncoding);
  }
  // The second encoding starts as a copy of the font's own.
  delete font->customEncoding;
  font->customEncoding = new ENCODING();
  font->customEncoding->Assign(font->encoding);
  font->MapCellsByEncoding();
  return font.release();
}
