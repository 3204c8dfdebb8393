// Layouts: the declarative text files (data/layouts/ID-name.layout) that
// windows and dialogs are built from. Each line is a node, nested by
// indentation (two spaces a level), with key=value attributes (values may be
// "quoted"; a bare word is a flag set to 1):
//
//   window title=PREF_TITLE kind=movableModal strings=Localizable
//     column spacing=8
//       row
//         pane class=stxt id=1 title=PREF_NAME
//         pane class=etxt id=2 width=200 message=2
//       group title=PREF_OPTIONS
//         pane class=chbx id=3 title=PREF_BOLD message=3
//       tabs id=10
//         tab title=TAB_ONE
//           ...
//       row align=right
//         pane class=push id=900 title=OK message=900
//
//       scroller id=20 height=120 vbar=1 hbar=0 viewid=21
//         pane class=chbx id=22 title=PREF_ITALIC message=22
//         ...
//
// A scroller scrolls the one view pane it holds (a table, a text view)
// filling the room its bars leave, or else a view (pane viewid) whose image
// holds its contents laid out as a column.
// A view pane may hold panes of its own, laid out as a row inside it (a
// spin box's field and arrows).
// Rows, columns, groups and tabs size themselves from their contents;
// panes take their size hints (width, height, grow=h|v|hv) or their class's
// size, widened to their title. Titles are string keys looked up in the
// layout's string table. Each pane is made by the class registrar from a
// stream written in the order its class reads its fields; an unknown class
// throws 'nilP'.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/kit/kit_types.h"

class LCommander;
class LPane;
class LView;
class LWindow;

struct LayoutNode {
  std::string kind;  // window, view, row, column, group, tabs, tab, scroller, pane, space
  std::map<std::string, std::string> attributes;
  std::vector<LayoutNode> children;
  int line = 0;
  std::string Get(const std::string& key, const std::string& fallback = {}) const;
};

// Parses layout text; false with "line N: ..." at the first error.
bool ParseLayout(const std::string& text, LayoutNode& root, std::string* error);

// Builds the panes of a parsed layout. A window layout makes an LWindow
// (hidden) with `super` as its super commander; a view layout puts its
// panes into `into`. Answers the window or `into`; null with a message for
// a layout that cannot be built (a bad number, a class without a size).
LView* BuildLayout(const LayoutNode& root, LCommander* super, LView* into, std::string* error);

// Gives a new window its content rectangle (global points). A dialog (a
// modal, movable modal or alert window) is kept whole on the free screen,
// its frame too; one larger than the room the screen leaves it takes that
// room, and its panes go into a scrolled view of their own size, so that
// every control, OK and Cancel among them, can be scrolled to.
void PlaceWindowOnScreen(LWindow* window, const Rect& content);

// The layout file of an ID in data/layouts (the file named "ID-*.layout").
std::filesystem::path FindLayoutFile(ResIDT id);
// Reads, parses and builds the layout of an ID.
LView* CreateFromLayout(ResIDT id, LCommander* super, LView* into, std::string* error);
// The size the layout of an ID takes, as building it would lay it out;
// false when it cannot be read or measured.
bool MeasureLayout(ResIDT id, int32_t* width, int32_t* height);
