// CAutoKerningClassesDlg: the options of the automatic kerning and metrics
// classes (which band of the glyphs is compared, which classes are made,
// whether scripts and widths keep glyphs apart). The choices live on in
// AutoClassOptions() for the next run.
#pragma once

#include "app/dialogs/font_command_dialog.h"
#include "app/dialogs/kerning_classes.h"

class FONT;

class CAutoKerningClassesDlg : public CFontCommandDialog {
 public:
  explicit CAutoKerningClassesDlg(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;

  FONT* font = nullptr;  // not owned
  // Starts as AutoClassOptions(); OK stores it back.
  AUTOCLASSOPTIONS options;
};
