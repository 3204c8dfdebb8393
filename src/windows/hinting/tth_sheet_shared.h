// Helpers the hinting sheet's pages share: texts, names cut at a character
// boundary, the stem and zone maps, the removed-items question and the
// renumbering of the glyphs' hint commands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class AFXHost;
class FONT;

std::string TthSheetText(const char* key);
// Copies a name into a record field of `size` bytes: at most size - 1
// bytes, never ending inside a UTF-8 character.
void TthCopyName(char* field, size_t size, const char* text);
// After item d was removed: its map entries become -1, later ones move down.
void TthRemoveFromMap(std::vector<int32_t>& map, int32_t d);
// Whether a glyph of the font carries hint commands.
bool TthFontHasCommands(const FONT& font);
// The removed-items question (Yes/No); true for Yes.
bool TthAskRemoved(AFXHost* parent, const char* key);
// Renumbers the zone references of the align-to-zone commands (through the
// top and bottom maps; a removed zone turns its align into a grid align)
// and the stem references of the links (vertical links through hMap,
// horizontal ones through vMap; a removed stem becomes "no stem") in every
// glyph with hint commands. A null map leaves that kind alone.
void TthRenumberGlyphCommands(FONT& font, const std::vector<int32_t>* topMap, const std::vector<int32_t>* bottomMap,
                              const std::vector<int32_t>* hMap, const std::vector<int32_t>* vMap);
// Another open font chosen in the font-selection dialog; null when none.
FONT* TthChooseOtherFont(AFXHost* parent, FONT* font);
// The left and right edges of a pane of the dialog in the port, 0 and 0
// when it has none.
void TthPaneEdges(AFXHost& dialog, int32_t id, int32_t* left, int32_t* right);
// Answers a command-state query (lParam a CCmdUI); 1.
intptr_t TthAnswerState(intptr_t lParam, bool enabled, bool checked);
