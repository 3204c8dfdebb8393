// The working copy of a font for one generation.
#include "formats/fontlist/generation_copy.h"

#include <cstring>

#include "base/text_utils.h"
#include "model/font/font.h"

GENERATIONCOPY::GENERATIONCOPY(FONT* font, bool inPlace) : lent_(font->otData) {
  if (inPlace)
    work_ = font;
  else
    MakeCopy(font);
}

GENERATIONCOPY::GENERATIONCOPY(const FONT* font) : lent_(font->otData) { MakeCopy(font); }

void GENERATIONCOPY::MakeCopy(const FONT* font) {
  copy_ = std::make_unique<FONT>();
  work_ = copy_.get();
  FONT& copy = *copy_;
  copy.Assign(font, true);
  // What Assign leaves to the font's owner but the writers read.
  copy.codeTable = font->codeTable;
  copy.cellCount = font->cellCount;
  copy.firstCode = font->firstCode;
  copy.lastCode = font->lastCode;
  copy.cellMapBuilt = font->cellMapBuilt;
  copy.measurement = font->measurement;
  copy.auxFlag = font->auxFlag;
  std::memcpy(copy.newNameFormat, font->newNameFormat, sizeof copy.newNameFormat);
  StrAssign(&copy.filePath, font->filePath);
  copy.otData = lent_;
  copy.SetModified(0);
}

GENERATIONCOPY::~GENERATIONCOPY() {
  // Layout data the generation made for the copy goes with it; the lent
  // data stays the open font's.
  if (copy_ && copy_->otData == lent_) copy_->otData = nullptr;
}
