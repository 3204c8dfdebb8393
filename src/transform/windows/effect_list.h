// CEffectList: a strip of preset icons in one row of square cells, each
// cell showing one icon cut from picture 238 (rows of four icons). It is
// bound to a dialog's icon table pane ('ctbl') of the same ID; its value is
// the selected cell, -1 for none.
#pragma once

#include <cstdint>

#include "framework/afx_host.h"
#include "platform/qd/picture.h"

class CIconTable;

class CEffectList : public AFXHost {
 public:
  CEffectList();
  ~CEffectList() override;
  // Binding to the pane: throws 'nilP' when it is no icon table.
  int AttachChild(LPane* pane) override;
  void SetCellHeight(int32_t height);
  void SetCellWidth(int32_t width);
  // Appends a cell; answers the number of cells before it.
  int32_t AddItem();
  int32_t GetSelected() const;
  void SetSelected(int32_t cell);
  CIconTable* GetTable() const { return table_; }

 private:
  PicHandle strip_ = nullptr;
  int32_t cellHeight_ = 0;
  int32_t cellWidth_ = 0;
  CIconTable* table_ = nullptr;
};

// The pane class 'ctbl' (an icon table read from a layout).
void RegisterEffectListPane();
