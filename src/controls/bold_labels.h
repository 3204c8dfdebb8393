// Dialog headings in a bold face of the dialog's own size.
#pragma once

#include <cstdint>
#include <initializer_list>

class AFXHost;
class CFont;

// Creates `bold` (weight 700) and gives it to each label of the dialog that
// exists; the dialog keeps `bold` for as long as the labels show.
void SetBoldLabels(AFXHost& dialog, CFont& bold, std::initializer_list<int32_t> ids);
