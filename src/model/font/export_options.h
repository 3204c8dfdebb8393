// The per-font generation settings: line fitting, automatic metrics,
// autohinting limits, duplicate and paste offsets, TrueType, OpenType and
// Type 1 export switches, kerning expansion and outline optimisation. The
// field names are the preference keys they are taken from.
#pragma once

#include <cstdint>

class PACKSTREAM;
class OPTIONS;

struct EXPORTOPTIONS {
  int32_t FitAscender;
  int32_t FitDescender;
  int32_t AutoMetricsLeft;
  int32_t AutoMetricsRight;
  int32_t AutoMetricsClose;
  int32_t AutohintingMinHLen;
  int32_t AutohintingMinVLen;
  int32_t AutohintingMinHWidth;
  int32_t AutohintingMinVWidth;
  int32_t AutohintingMaxHWidth;
  int32_t AutohintingMaxVWidth;
  double AutohintingHRatio;
  double AutohintingVRatio;
  int16_t DuplicateX;
  int16_t DuplicateY;
  int16_t PasteX;
  int16_t PasteY;
  int32_t TTEFontNames;
  int32_t TTECmap10;
  uint16_t TTEExportUnicode;
  int32_t TTEheadBBoxSavings;
  int32_t TTHHintingOptions;
  int32_t T1Encoding;
  int32_t TTEHint;
  int32_t TTEAutohint;
  int32_t TTEKeep;
  int32_t TTEVisual;
  int32_t AutohintReadWithoutHints;
  int32_t TTEApplyBBoxSavings;
  int32_t TTEAutoWinAscDesc;
  int32_t TTEAddCharacters;
  int32_t TTEWriteBitmaps;
  int32_t CopyHDMXData;
  int32_t TTENoReorder;
  int32_t TTESubrize;
  int32_t TTEDecompose;
  int32_t TTEExportOT;
  int32_t TTEExportVOLT;
  int32_t TTEWriteKernFeature;
  int32_t TTEWriteKernTable;
  int32_t OTWriteGDEF;
  int32_t T1Terminal;
  int32_t T1PFM;
  int32_t T1AFM;
  int32_t T1FSType;
  int32_t T1Sort;
  int32_t T1Unicode;
  int32_t T1UseOS2;
  int32_t T1Autohint;
  uint16_t ExpandKernFlags;
  int32_t ExpandKernCodepage;  // index into the loaded code-page list; -1 none
  int32_t ExpandKernCount;
  int32_t OptimizeAlign;
  int32_t OptimizeReduce;

  EXPORTOPTIONS();
  ~EXPORTOPTIONS() = default;

  void SetBuiltInDefaults();
  // Takes every field from the preferences of the same name.
  void LoadDefaults(const OPTIONS& options);
  // The stored form: (tag byte, number) pairs ended by tag 100. Returns
  // whether the stream stayed within its limit.
  int Write(PACKSTREAM& stream) const;
  // 1 on success (also at an unknown tag, which ends the record), 0 when the
  // stream ran past its data.
  int Read(PACKSTREAM& stream);
};
