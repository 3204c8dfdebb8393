// The working copy of a font for one generation.
#include "formats/fontlist/generation_copy.h"

#include <cstring>

#include "base/text_utils.h"
#include "model/font/font.h"
#include "opentype/font_layout.h"

GENERATIONCOPY::GENERATIONCOPY(FONT* font, bool inPlace) : lent_(font->otData) {
  // In place, copy_ stays null and work_ is the caller's own font, so that font must outlive this
  // object, and the destructor has nothing to put back.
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
  // One object shared by both fonts: what is written to it through the copy shows in the open font
  // as well, which is why the destructor puts the kern text back.
  copy.otData = lent_;
  copy.SetModified(0);
}

GENERATIONCOPY::~GENERATIONCOPY() {
  // keptBlock_ is still -1 unless RebuildKernFeature replaced the text for a copy; the size test
  // covers a block list that has become shorter since.
  if (auto* data = dynamic_cast<OT_DATA*>(lent_);
      data && keptBlock_ >= 0 && size_t(keptBlock_) < data->featureBlocks.size()) {
    OT_FEATURE_INFO& block = *data->featureBlocks[size_t(keptBlock_)];
    block.SetName(keptHasName_ ? keptText_.c_str() : nullptr);
  }
  // Layout data the generation made for the copy goes with it; the lent
  // data stays the open font's.
  if (copy_ && copy_->otData == lent_) copy_->otData = nullptr;
}

void GENERATIONCOPY::RebuildKernFeature() {
  auto* data = dynamic_cast<OT_DATA*>(work_->otData);
  const int32_t block = data ? data->FindFeature("kern") : -1;
  // A block already kept means the first call's text stands in now; running again would save that
  // text as the font's own and lose the real one.
  if (block < 0 || size_t(block) >= data->featureBlocks.size() || keptBlock_ >= 0) return;
  EXARRAY<CLASSFLAGS> flags;
  work_->GetClassFlags(flags);
  std::unique_ptr<OT_FEATURE_INFO> built = MakeKernFeature(work_, flags, -1, &work_->info.weight_vector);
  if (!built || !built->Name()) return;
  OT_FEATURE_INFO& own = *data->featureBlocks[size_t(block)];
  if (copy_) {
    keptBlock_ = block;
    keptHasName_ = own.hasName;
    keptText_ = own.name;
  }
  own.SetName(built->Name());
}
