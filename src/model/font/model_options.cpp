// What the model's records take from the preferences (OPTIONS).
#include <cstring>

#include "framework/settings/options.h"
#include "model/encoding/code_page.h"
#include "model/font/export_options.h"
#include "model/font/tt_info.h"

void EXPORTOPTIONS::LoadDefaults(const OPTIONS& o) {
  FitAscender = o.FitAscender;
  FitDescender = o.FitDescender;
  AutoMetricsLeft = o.AutoMetricsLeft;
  AutoMetricsRight = o.AutoMetricsRight;
  AutoMetricsClose = o.AutoMetricsClose;
  AutohintingMinHLen = o.AutohintingMinHLen;
  AutohintingMinVLen = o.AutohintingMinVLen;
  AutohintingMinHWidth = o.AutohintingMinHWidth;
  AutohintingMinVWidth = o.AutohintingMinVWidth;
  AutohintingMaxHWidth = o.AutohintingMaxHWidth;
  AutohintingMaxVWidth = o.AutohintingMaxVWidth;
  AutohintingHRatio = o.AutohintingHRatio;
  AutohintingVRatio = o.AutohintingVRatio;
  DuplicateX = o.DuplicateX;
  DuplicateY = o.DuplicateY;
  PasteX = o.PasteX;
  PasteY = o.PasteY;
  TTEFontNames = o.TTEFontNames;
  TTECmap10 = o.TTECmap10;
  TTEExportUnicode = o.TTEExportUnicode;
  TTEheadBBoxSavings = o.TTEheadBBoxSavings;
  TTHHintingOptions = o.TTHHintingOptions;
  T1Encoding = o.T1Encoding;
  TTEHint = o.TTEHint;
  TTEAutohint = o.TTEAutohint;
  TTEKeep = o.TTEKeep;
  TTEVisual = o.TTEVisual;
  TTEApplyBBoxSavings = o.TTEApplyBBoxSavings;
  TTEAutoWinAscDesc = o.TTEAutoWinAscDesc;
  TTEAddCharacters = o.TTEAddCharacters;
  TTEWriteBitmaps = o.TTEWriteBitmaps;
  CopyHDMXData = o.CopyHDMXData;
  TTENoReorder = o.TTENoReorder;
  TTESubrize = o.TTESubrize;
  TTEDecompose = o.TTEDecompose;
  TTEExportOT = o.TTEExportOT;
  TTEExportVOLT = o.TTEExportVOLT;
  TTEWriteKernFeature = o.TTEWriteKernFeature;
  TTEWriteKernTable = o.TTEWriteKernTable;
  OTWriteGDEF = o.OTWriteGDEF;
  T1Terminal = o.T1Terminal;
  T1PFM = o.T1PFM;
  T1AFM = o.T1AFM;
  T1FSType = o.T1FSType;
  T1Sort = o.T1Sort;
  T1Unicode = o.T1Unicode;
  T1UseOS2 = o.T1UseOS2;
  T1Autohint = o.T1Autohint;
  ExpandKernFlags = o.ExpandKernFlags;
  ExpandKernCount = o.ExpandKernCount;
  OptimizeAlign = o.OptimizeAlign;
  OptimizeReduce = o.OptimizeReduce;
  ExpandKernCodepage = -1;
  if ((ExpandKernFlags & 1) && !(ExpandKernFlags & 4) && !(ExpandKernFlags & 8))
    for (int i = 0; i < CodePageCount(); ++i)
      if (std::strcmp(CodePageAt(i)->name, o.ExpandKernCodepage) == 0) {
        ExpandKernCodepage = i;
        break;
      }
}

TTINFODEFAULTS TTInfoDefaultsFromOptions(const OPTIONS& o) {
  TTINFODEFAULTS d;
  d.embeddingType = uint32_t(o.EmbeddingType);
  d.addCharacters = o.TTEAddCharacters != 0;
  return d;
}
