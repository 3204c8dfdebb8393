// Parsing, measuring and building layouts.
#include "platform/kit/layout.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <sstream>

#include "platform/bundle.h"
#include "platform/carbon/appearance.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/data_dir.h"
#include "platform/exception.h"
#include "platform/file_access.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/l_scroller_view.h"
#include "platform/kit/l_stream.h"
#include "platform/kit/l_view.h"
#include "platform/kit/l_window.h"
#include "platform/kit/registrar.h"
#include "platform/text_encoding.h"

// Turns indented text into trees of panes. ParseLayout makes LayoutNodes, Builder::Measure works
// out natural sizes from the leaves up, and Builder::Arrange goes down again, giving each node a
// frame and making panes through MakePane. Measure and Arrange must agree on spacing, margins and
// the room for decorations, or contents will not fit their frames. Mistakes in the text come back
// as false or null with a message, while a pane class that is not registered throws LException.
// BuildLayout sets the default commander while panes are made, and PlaceWindowOnScreen fits the
// finished window to the screen.
std::string LayoutNode::Get(const std::string& key, const std::string& fallback) const {
  auto it = attributes.find(key);
  return it == attributes.end() ? fallback : it->second;
}

namespace {

// A new kind must be added here and to Measure and Arrange; both treat a kind they do not name as
// a stack of children.
const char* const kKinds[] = {"window", "view", "row", "column", "group", "tabs", "tab", "scroller", "pane", "space"};

bool Fail(std::string* error, int line, const std::string& message) {
  if (error) *error = "line " + std::to_string(line) + ": " + message;
  return false;
}

// Splits a line into words; quoted values keep their spaces.
bool Words(const std::string& line, std::vector<std::string>& words, std::string& problem) {
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    std::string word;
    // Quotes may open in the middle of a word: title="Save as" becomes the single word title=Save
    // as, without the quotes.
    while (i < line.size() && line[i] != ' ') {
      if (line[i] == '"') {
        ++i;
        while (i < line.size() && line[i] != '"') {
          // A backslash inside quotes makes the next character literal, so \" does not end the
          // value.
          if (line[i] == '\\' && i + 1 < line.size()) ++i;
          word += line[i++];
        }
        if (i >= line.size()) {
          problem = "unterminated quote";
          return false;
        }
        ++i;
      } else {
        word += line[i++];
      }
    }
    words.push_back(word);
  }
  return true;
}

}  // namespace

bool ParseLayout(const std::string& text, LayoutNode& root, std::string* error) {
  root = LayoutNode();
  // The path from the root to the last node read. The pointers stay good because a node's deeper
  // entries are popped before its children vector grows; a push that moves the vector therefore
  // moves no node still on the stack.
  std::vector<std::pair<int, LayoutNode*>> stack;  // indent, node
  std::istringstream in(text);
  std::string line;
  int number = 0;
  bool haveRoot = false;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos || line[indent] == '#') continue;
    // Checked over the whole line, so a tab inside a quoted value is refused too; comment lines
    // have already been passed over.
    if (line.find('\t') != std::string::npos) return Fail(error, number, "tabs are not allowed; indent with spaces");
    if (indent % 2) return Fail(error, number, "indentation must be a multiple of two spaces");
    std::vector<std::string> words;
    std::string problem;
    if (!Words(line, words, problem)) return Fail(error, number, problem);
    LayoutNode node;
    node.kind = words[0];
    node.line = number;
    if (std::find(std::begin(kKinds), std::end(kKinds), node.kind) == std::end(kKinds))
      return Fail(error, number, "unknown node \"" + node.kind + "\"");
    for (size_t w = 1; w < words.size(); ++w) {
      // Only the first equals sign splits: a=b=c sets a to b=c. A bare word such as x is a flag
      // with the value 1, and a name given twice keeps its last value.
      size_t eq = words[w].find('=');
      if (eq == 0) return Fail(error, number, "attribute without a name");
      if (eq == std::string::npos)
        node.attributes[words[w]] = "1";
      else
        node.attributes[words[w].substr(0, eq)] = words[w].substr(eq + 1);
    }
    int level = int(indent / 2);
    if (!haveRoot) {
      if (level != 0) return Fail(error, number, "the first node must not be indented");
      if (node.kind != "window" && node.kind != "view")
        return Fail(error, number, "a layout starts with a window or a view");
      root = node;
      haveRoot = true;
      stack = {{0, &root}};
      continue;
    }
    if (level == 0) return Fail(error, number, "only one top node");
    while (!stack.empty() && stack.back().first >= level) stack.pop_back();
    // After the pops the top is the nearest shallower node. A line at level 3 under one at level 1
    // finds 1 where it needs 2 and is refused.
    if (stack.empty() || stack.back().first != level - 1) return Fail(error, number, "indented too deep");
    LayoutNode* parent = stack.back().second;
    if (parent->kind == "space") return Fail(error, number, "a space holds no nodes");
    // A view pane may hold panes of its own (laid out as a row inside it).
    if (parent->kind == "pane" && node.kind != "pane") return Fail(error, number, "a pane holds only panes");
    if (parent->kind == "tabs" && node.kind != "tab") return Fail(error, number, "tabs hold only tab nodes");
    if (node.kind == "tab" && parent->kind != "tabs") return Fail(error, number, "a tab must be inside tabs");
    parent->children.push_back(node);
    stack.push_back({level, &parent->children.back()});
  }
  if (!haveRoot) return Fail(error, number, "the layout is empty");
  return true;
}

namespace {

struct Size {
  int32_t w = 0, h = 0;
};

// Used by Measure to add room and by Arrange to place contents inside it; a group takes 20 above
// and 10 on the other sides, tabs 24 for the bar and 10 all round.
constexpr int32_t kGroupTop = 20, kGroupSide = 10, kTabBar = 24;

class Builder {
 public:
  Builder(std::string table, std::string* error) : table_(std::move(table)), error_(error) {}

  std::string Text(const std::string& key) const {
    return key.empty() ? key : vx::BundleCopyLocalizedString(key, key, table_);
  }

  // An absent or empty value gives the fallback. Four characters between single quotes are packed
  // as a four-character code; anything else must be a decimal number from end to end, so 12px and
  // a number too large for 32 bits are both errors.
  bool Number(const LayoutNode& n, const std::string& key, int32_t fallback, int32_t& out) {
    std::string v = n.Get(key);
    if (v.empty()) {
      out = fallback;
      return true;
    }
    if (v.size() == 6 && v.front() == '\'' && v.back() == '\'') {
      out = int32_t(FourCC(v.substr(1, 4)));
      return true;
    }
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    if (ec != std::errc() || p != v.data() + v.size()) return Fail(error_, n.line, "\"" + key + "\" is not a number");
    return true;
  }

  static ClassIDT FourCC(const std::string& s) {
    ClassIDT id = 0;
    // The first character ends in the highest byte: view gives 0x76696577. Short names are filled
    // with spaces, tab giving 0x74616220, and the unsigned cast keeps characters above 0x7F from
    // spreading sign bits over the rest.
    for (size_t i = 0; i < 4; ++i) id = (id << 8) | uint8_t(i < s.size() ? s[i] : ' ');
    return id;
  }

  static int32_t TitleWidth(const std::string& text) { return ThemeTextWidth(text); }

  // Gives the natural size of a node without making panes. For panes, spaces and scrollers width
  // and height replace the computed size; for the other kinds they can only enlarge it.
  bool Measure(const LayoutNode& n, Size& size) {
    int32_t spacing, margin;
    if (!Number(n, "spacing", 8, spacing) || !Number(n, "margin", n.kind == "window" ? 12 : 0, margin)) return false;
    if (n.kind == "pane") {
      const ClassInfo* info = URegistrar::Find(FourCC(n.Get("class", "pane")));
      if (!info) throw LException(0x6E696C50);  // 'nilP': no such class
      int32_t w = info->defaultWidth, h = info->defaultHeight;
      std::string title = Text(n.Get("title"));
      // A negative titlePadding keeps the title from widening the pane. With a default width of
      // 60, a title 90 wide and padding 20 the pane becomes 110 wide.
      if (info->titlePadding >= 0 && !title.empty()) w = std::max(w, TitleWidth(title) + info->titlePadding);
      if (!Number(n, "width", w, size.w) || !Number(n, "height", h, size.h)) return false;
      return true;
    }
    if (n.kind == "space") return Number(n, "width", 8, size.w) && Number(n, "height", 8, size.h);
    if (n.kind == "scroller") {
      // Without a size of its own a scroller shows all it holds.
      Size content;
      if (!MeasureContent(n, content)) return false;
      return Number(n, "width", content.w + BarRoom(n, "vbar"), size.w) &&
             Number(n, "height", content.h + BarRoom(n, "hbar"), size.h);
    }
    std::vector<Size> sizes;
    for (const LayoutNode& c : n.children) {
      Size s;
      if (!Measure(c, s)) return false;
      sizes.push_back(s);
    }
    Size inner;
    if (n.kind == "row") {
      for (const Size& s : sizes) inner.w += s.w, inner.h = std::max(inner.h, s.h);
      // Spacing lies only between children: widths 80 and 60 with spacing 8 make 148.
      if (!sizes.empty()) inner.w += spacing * int32_t(sizes.size() - 1);
    } else if (n.kind == "tabs") {
      // The pages share one rectangle, so the largest width and the largest height count.
      for (const Size& s : sizes) inner.w = std::max(inner.w, s.w), inner.h = std::max(inner.h, s.h);
    } else {  // columns, groups, tabs' pages, windows and views stack their children
      for (const Size& s : sizes) inner.h += s.h, inner.w = std::max(inner.w, s.w);
      if (!sizes.empty()) inner.h += spacing * int32_t(sizes.size() - 1);
    }
    size = {inner.w + 2 * margin, inner.h + 2 * margin};
    // Arrange takes the same amounts off again: 20 from the width and 30 from the height of a
    // group, 20 and 44 for tabs.
    if (n.kind == "group") size = {size.w + 2 * kGroupSide, size.h + kGroupTop + kGroupSide};
    if (n.kind == "tabs") size = {size.w + 2 * kGroupSide, size.h + kTabBar + 2 * kGroupSide};
    int32_t w, h;
    if (!Number(n, "width", size.w, w) || !Number(n, "height", size.h, h)) return false;
    // With contents 300 wide, width=400 gives 400 and width=200 still gives 300.
    size = {std::max(w, size.w), std::max(h, size.h)};
    return true;
  }

  // What a scroller's contents need when they are laid out as a column.
  bool MeasureContent(const LayoutNode& n, Size& content) {
    // The copy becomes a column because measuring it as a scroller would call back here without
    // end. Its width and height go as they are the scroller's outer size, not what the contents
    // need.
    LayoutNode column = n;
    column.kind = "column";
    column.attributes.erase("width");
    column.attributes.erase("height");
    return Measure(column, content);
  }

  // The width a scroller's bar takes from its contents (the bar's edge
  // overlaps the frame by a pixel).
  static int32_t BarRoom(const LayoutNode& n, const std::string& bar) {
    return n.Get(bar, "1") == "0" ? 0 : LScrollerView::kBarWidth - 1;
  }

  // A scroller holds one view pane (a table, a text view) that it scrolls,
  // or panes laid out as a column in a view whose image fits them.
  bool ArrangeScroller(const LayoutNode& n, LView* parent, int32_t x, int32_t y, Size s) {
    LayoutNode holder = n;
    holder.attributes.erase("title");
    // A scroller of another registered class (a subclass of the kit's)
    // may be named.
    auto* scroller = dynamic_cast<LScrollerView*>(MakePane(holder, FourCC(n.Get("class", "sclv")), parent, x, y, s));
    if (!scroller) return false;
    // The space left inside the bars, never below 0 for a scroller smaller than its bars.
    const Size room{std::max(0, s.w - BarRoom(n, "vbar")), std::max(0, s.h - BarRoom(n, "hbar"))};
    if (n.children.size() == 1 && n.children[0].kind == "pane") {
      LayoutNode only = n.children[0];
      // Replaces the node's own binding, so the one view keeps filling the scroller when that is
      // resized.
      only.attributes["bind"] = "ltrb";
      LPane* pane = MakePane(only, FourCC(only.Get("class", "pane")), scroller, 0, 0, room);
      if (!pane) return false;
      if (auto* view = dynamic_cast<LView*>(pane)) {
        scroller->InstallView(view);
        return true;
      }
      delete pane;  // not a view: it goes into one like any other contents
    }
    Size content;
    if (!MeasureContent(n, content)) return false;
    // At least as wide as the room, so columns can fill it; the height is only what the contents
    // need.
    const Size image{std::max(room.w, content.w), content.h};
    LayoutNode viewNode;
    viewNode.line = n.line;
    viewNode.attributes = {{"bind", "ltrb"},
                           {"imagewidth", std::to_string(image.w)},
                           {"imageheight", std::to_string(image.h)},
                           {"scrollunith", n.Get("scrollunit", "1")},
                           {"scrollunitv", n.Get("scrollunit", "1")}};
    if (!n.Get("viewid").empty()) viewNode.attributes["id"] = n.Get("viewid");
    auto* view = dynamic_cast<LView*>(MakePane(viewNode, FourCC("view"), scroller, 0, 0, room));
    if (!view) return false;
    LayoutNode column = n;
    column.kind = "column";
    if (!Arrange(column, view, 0, 0, image)) return false;
    scroller->InstallView(view);
    return true;
  }

  static bool Grows(const LayoutNode& n, char axis) {
    std::string g = n.Get("grow");
    if (g.find(axis) != std::string::npos) return true;
    // Containers fill the width they are given.
    return axis == 'h' && n.kind != "pane" && n.kind != "space";
  }

  // Makes one pane from its node's attributes and its computed frame.
  LPane* MakePane(const LayoutNode& n, ClassIDT classID, LView* parent, int32_t x, int32_t y, Size s) {
    const ClassInfo* info = URegistrar::Find(classID);
    if (!info) throw LException(0x6E696C50);
    LHandleStream stream;
    std::string bind = n.Get("bind");
    // The stream is read back by the class itself, so the values must go in the order and the
    // sizes its field list gives.
    for (const StreamField& f : info->fields) {
      std::string name = f.name;
      int32_t number = 0;
      std::string value = n.Get(name, f.defaultValue);
      // The computed frame replaces any width or height in the node; Measure has already taken
      // those into account.
      if (name == "width") value = std::to_string(s.w);
      if (name == "height") value = std::to_string(s.h);
      if (name == "left") value = std::to_string(x);
      if (name == "top") value = std::to_string(y);
      if (name == "insuper") value = "1";
      if (name == "bindleft") value = bind.find('l') != std::string::npos ? "1" : "0";
      if (name == "bindtop") value = bind.find('t') != std::string::npos ? "1" : "0";
      if (name == "bindright") value = bind.find('r') != std::string::npos ? "1" : "0";
      if (name == "bindbottom") value = bind.find('b') != std::string::npos ? "1" : "0";
      // A node with just this attribute lets Number parse the final value, including one set
      // above, and report errors under the real node's line.
      LayoutNode probe;
      probe.line = n.line;
      probe.attributes[name] = value;
      switch (f.type) {
        case FieldType::kInt8:
        case FieldType::kInt16:
        case FieldType::kInt32:
        case FieldType::kOSType:
          if (!Number(probe, name, 0, number)) return nullptr;
          if (f.type == FieldType::kInt8) stream << int8_t(number);
          if (f.type == FieldType::kInt16) stream << int16_t(number);
          if (f.type == FieldType::kInt32 || f.type == FieldType::kOSType) stream << number;
          break;
        case FieldType::kPString: {
          std::string roman;
          vx::Utf8ToMacRoman(Text(value), roman, true);
          stream.WritePStringText(roman);
          break;
        }
        case FieldType::kLongText:
          stream.WriteLongText(value);
          break;
        // Unlike kLongText, which is written as it stands, this goes through the string table.
        case FieldType::kStringText:
          stream.WriteLongText(Text(value));
          break;
      }
    }
    stream.SetMarker(0);
    // The new pane finds its parent through the default view. That is shared state, so the old
    // value is put back whether or not creation throws.
    LView* saved = GetDefaultView();
    SetDefaultView(parent);
    LPane* pane = nullptr;
    try {
      pane = URegistrar::CreateObject(classID, &stream);
    } catch (...) {
      SetDefaultView(saved);
      throw;
    }
    SetDefaultView(saved);
    bool hasTitleField = std::any_of(info->fields.begin(), info->fields.end(),
                                     [](const StreamField& f) { return std::string(f.name) == "title"; });
    if (!hasTitleField && !n.Get("title").empty()) pane->SetText(Text(n.Get("title")));
    return pane;
  }

  // Places a node's contents in the rectangle (x, y, s) of `parent`.
  bool Arrange(const LayoutNode& n, LView* parent, int32_t x, int32_t y, Size s) {
    int32_t spacing, margin;
    if (!Number(n, "spacing", 8, spacing) || !Number(n, "margin", n.kind == "window" ? 12 : 0, margin)) return false;
    if (n.kind == "pane") {
      LPane* pane = MakePane(n, FourCC(n.Get("class", "pane")), parent, x, y, s);
      if (!pane) return false;
      // A view pane with nodes under it holds them, laid out as a row (a
      // spin box's field and arrows).
      if (n.children.empty()) return true;
      auto* view = dynamic_cast<LView*>(pane);
      if (!view) return Fail(error_, n.line, "only a view pane can hold panes");
      LayoutNode row = n;
      row.kind = "row";
      // The attributes describe the pane itself, so they must not act on the row inside it; only
      // spacing is kept, with 0 as its default instead of 8.
      row.attributes.clear();
      row.attributes["spacing"] = n.Get("spacing", "0");
      return Arrange(row, view, 0, 0, s);
    }
    if (n.kind == "space") return true;
    if (n.kind == "scroller") return ArrangeScroller(n, parent, x, y, s);
    if (n.kind == "group" || n.kind == "tabs") {
      // A group is a group box when the controls are registered, else a
      // plain view; tabs are a view holding the tabs control and a page
      // per tab.
      ClassIDT groupClass = URegistrar::Find(FourCC("gbox")) ? FourCC("gbox") : FourCC("view");
      LayoutNode holder = n;
      if (n.kind == "tabs") holder.attributes.erase("title");
      auto* view =
          static_cast<LView*>(MakePane(holder, n.kind == "group" ? groupClass : FourCC("view"), parent, x, y, s));
      if (!view) return false;
      int32_t top = n.kind == "group" ? kGroupTop : kTabBar + kGroupSide;
      // Tabs of 300 by 200 leave 300 - 20 = 280 by 200 - 34 - 10 = 156 for each page.
      Size inner{s.w - 2 * kGroupSide, s.h - top - kGroupSide};
      if (n.kind == "group") {
        LayoutNode column = n;
        column.kind = "column";
        column.attributes.erase("width");
        column.attributes.erase("height");
        return Arrange(column, view, kGroupSide, top, inner);
      }
      LTabsControl* tabs = nullptr;
      // Without a registered tabs control the pages are still made; the loop below then hides each
      // one after the first.
      if (URegistrar::Find(FourCC("tabs"))) {
        std::string titles;
        for (const LayoutNode& tab : n.children) titles += (titles.empty() ? "" : "|") + Text(tab.Get("title"));
        LayoutNode bar;
        bar.line = n.line;
        bar.attributes = {{"title", titles},
                          {"message", n.Get("message", "0")},
                          {"value", "1"},
                          {"max", std::to_string(n.children.size())},
                          {"bind", n.Get("bind")}};
        if (!n.Get("tabsid").empty()) bar.attributes["id"] = n.Get("tabsid");
        tabs = dynamic_cast<LTabsControl*>(MakePane(bar, FourCC("tabs"), view, 0, 0, Size{s.w, s.h}));
        if (!tabs) return false;
      }
      // Each tab is a page filling the tabs' content; the first shows.
      bool first = true;
      for (const LayoutNode& tab : n.children) {
        auto* page = static_cast<LView*>(MakePane(tab, FourCC("view"), view, kGroupSide, top, inner));
        if (!page) return false;
        if (tabs)
          tabs->AddPage(page);
        else if (!first)
          page->Hide();
        first = false;
        LayoutNode column = tab;
        column.kind = "column";
        if (!Arrange(column, page, 0, 0, inner)) return false;
      }
      return true;
    }
    x += margin;
    y += margin;
    s = {s.w - 2 * margin, s.h - 2 * margin};
    // Natural sizes are taken again here because s may be larger than Measure found; the
    // difference is shared out below.
    std::vector<Size> sizes;
    for (const LayoutNode& c : n.children) {
      Size cs;
      if (!Measure(c, cs)) return false;
      sizes.push_back(cs);
    }
    bool row = n.kind == "row";
    char along = row ? 'h' : 'v';
    // Extra room along the row or column goes to the children that ask to
    // grow that way; without any, the children keep to the alignment.
    auto asks = [](const LayoutNode& c, char axis) { return c.Get("grow").find(axis) != std::string::npos; };
    int32_t used = 0, growers = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
      used += row ? sizes[i].w : sizes[i].h;
      if (asks(n.children[i], along)) ++growers;
    }
    if (!sizes.empty()) used += spacing * int32_t(sizes.size() - 1);
    // Never negative: children that need more than the room keep their sizes and run over the end.
    // In a row 300 wide with children using 148, extra is 152; align=right starts at x + 152 and
    // align=center at x + 76.
    int32_t extra = std::max(0, (row ? s.w : s.h) - used);
    std::string align = n.Get("align", "left");
    int32_t at = row ? x : y;
    if (!growers && (align == "right" || align == "bottom")) at += extra;
    if (!growers && align == "center") at += extra / 2;
    for (size_t i = 0; i < sizes.size(); ++i) {
      const LayoutNode& c = n.children[i];
      Size cs = sizes[i];
      // Integer division can leave a few pixels at the end: 100 among three growers adds 33 to
      // each and leaves 1.
      if (growers && asks(c, along)) (row ? cs.w : cs.h) += extra / growers;
      int32_t cx = x, cy = y;
      if (row) {
        cx = at;
        // Containers and spaces get the full row height; a pane gets it only with v in grow and is
        // centred otherwise, a pane 20 high in a row of 30 starting 5 down.
        if (asks(c, 'v') || c.kind != "pane")
          cs.h = s.h;
        else
          cy = y + (s.h - cs.h) / 2;  // panes centre on the row
        at += cs.w + spacing;
      } else {
        cy = at;
        if (Grows(c, 'h')) cs.w = s.w;  // containers fill the column's width
        at += cs.h + spacing;
      }
      if (!Arrange(c, parent, cx, cy, cs)) return false;
    }
    return true;
  }

 private:
  std::string table_;
  std::string* error_;
};

WindowClass WindowKind(const std::string& kind) {
  static const std::map<std::string, WindowClass> kinds = {
      {"document", kDocumentWindowClass},
      {"modal", kModalWindowClass},
      {"movableModal", kMovableModalWindowClass},
      {"alert", kAlertWindowClass},
      {"floating", kFloatingWindowClass},
      {"utility", kUtilityWindowClass},
      {"plain", kPlainWindowClass},
      {"toolbar", kToolbarWindowClass},
      {"help", kHelpWindowClass},
  };
  auto it = kinds.find(kind);
  return it == kinds.end() ? 0 : it->second;
}

}  // namespace

LView* BuildLayout(const LayoutNode& root, LCommander* super, LView* into, std::string* error) {
  Builder builder(root.Get("strings", std::string(vx::kDefaultStringTable)), error);
  Size size;
  // Measured before anything is made, so a bad number found here leaves no window or panes behind.
  if (!builder.Measure(root, size)) return nullptr;
  if (root.kind == "view") {
    if (!into) {
      Fail(error, root.line, "a view layout needs a view to go into");
      return nullptr;
    }
    LCommander* savedCommander = LCommander::GetDefaultCommander();
    // Commanders made during Arrange attach to the default commander; with no super the current
    // one stays in force.
    if (super) LCommander::SetDefaultCommander(super);
    bool built = false;
    try {
      built = builder.Arrange(root, into, 0, 0, size);
    } catch (...) {
      LCommander::SetDefaultCommander(savedCommander);
      throw;
    }
    LCommander::SetDefaultCommander(savedCommander);
    return built ? into : nullptr;
  }
  WindowClass windowClass = WindowKind(root.Get("kind", "document"));
  if (!windowClass) {
    Fail(error, root.line, "unknown window kind \"" + root.Get("kind") + "\"");
    return nullptr;
  }
  Rect avail{kMenuBarHeight, 0, 768, 1024};
  GetAvailableWindowPositioningBounds(nullptr, &avail);
  int32_t left, top, attributes;
  int32_t centreLeft = avail.left + (avail.right - avail.left - size.w) / 2;
  // 30 plus a third of the free height: a screen area 700 high and a window of 400 give 30 + 100 =
  // 130 below the top of the area.
  int32_t centreTop = avail.top + 30 + std::max(0, (avail.bottom - avail.top - size.h) / 3);
  if (!builder.Number(root, "left", centreLeft, left) || !builder.Number(root, "top", centreTop, top)) return nullptr;
  WindowAttributes standard = windowClass == kDocumentWindowClass ? kWindowStandardDocumentAttributes
                              : windowClass == kFloatingWindowClass || windowClass == kUtilityWindowClass
                                  ? kWindowStandardFloatingAttributes
                                  : kWindowNoAttributes;
  if (!builder.Number(root, "attributes", int32_t(standard), attributes)) return nullptr;
  Rect bounds = ToQDRect(IRect{left, top, left + size.w, top + size.h});
  auto* window = new LWindow(windowClass, WindowAttributes(attributes), bounds, builder.Text(root.Get("title")), super);
  // Commanders among the panes (edit fields) belong to the window.
  LCommander* savedCommander = LCommander::GetDefaultCommander();
  LCommander::SetDefaultCommander(window);
  try {
    if (!builder.Arrange(root, window, 0, 0, size)) {
      // The default commander is put back before the window is deleted, so it is not left pointing
      // at a dead object. Deleting the window also deletes the panes made so far.
      LCommander::SetDefaultCommander(savedCommander);
      delete window;
      return nullptr;
    }
  } catch (...) {
    LCommander::SetDefaultCommander(savedCommander);
    delete window;
    throw;
  }
  LCommander::SetDefaultCommander(savedCommander);
  // Placed only once the panes exist, because fitting a tall dialog moves them into a scroller.
  PlaceWindowOnScreen(window, bounds);
  window->FinishCreate();
  return window;
}

namespace {

// The window's panes moved into the image of a scroller at its top left,
// `room` in size, the image as large as they need. Nothing is bound to the
// window's edges yet: the window is then made smaller without moving them.
LScrollerView* ScrollPanes(LWindow* window, Size need, Size room) {
  constexpr int32_t bar = LScrollerView::kBarWidth - 1;
  bool across = need.w > room.w, down = need.h > room.h;
  // A bar takes room from the other way.
  down = down || (across && need.h > room.h - bar);
  // Two checks are enough: this one can only add a bar across when the bar down is already there.
  across = across || (down && need.w > room.w - bar);
  // A copy, taken before the scroller joins the window: PutInside changes the window's own list,
  // and the scroller must not be moved into itself.
  const std::vector<LPane*> panes(window->GetSubPanes());
  SPaneInfo frame;
  frame.width = int16_t(room.w);
  frame.height = int16_t(room.h);
  frame.superView = window;
  auto* scroller = new LScrollerView(frame, SViewInfo{}, across, down);
  SPaneInfo inner = frame;
  // The view is smaller than the scroller by the bars present, while its image keeps the full size
  // needed, so the difference can be scrolled into sight.
  inner.width = int16_t(room.w - (down ? bar : 0));
  inner.height = int16_t(room.h - (across ? bar : 0));
  inner.superView = scroller;
  SViewInfo image;
  image.imageSize = {need.w, need.h};
  auto* view = new LView(inner, image);
  for (LPane* pane : panes) pane->PutInside(view);
  scroller->InstallView(view);
  return scroller;
}

}  // namespace

void PlaceWindowOnScreen(LWindow* window, const Rect& content) {
  WindowRef mac = window ? window->GetMacWindow() : nullptr;
  if (!mac) return;
  // Set first so that the structure and content rectangles read below show how much the window's
  // frame adds on each side.
  window->DoSetBounds(content);
  const WindowClass kind = GetWindowClass(mac);
  // Other windows keep their bounds as given, even beyond the free screen.
  if (kind != kModalWindowClass && kind != kMovableModalWindowClass && kind != kAlertWindowClass) return;
  Rect avail{kMenuBarHeight, 0, 768, 1024}, structure, inside;
  GetAvailableWindowPositioningBounds(nullptr, &avail);
  GetWindowBounds(mac, kWindowStructureRgn, &structure);
  GetWindowBounds(mac, kWindowContentRgn, &inside);
  // The free screen for the content, the window's frame left around it.
  const int32_t left = avail.left + inside.left - structure.left, top = avail.top + inside.top - structure.top;
  const int32_t right = avail.right - (structure.right - inside.right);
  const int32_t bottom = avail.bottom - (structure.bottom - inside.bottom);
  const Size need{content.right - content.left, content.bottom - content.top};
  const Size room{std::max<int32_t>(right - left, 50), std::max<int32_t>(bottom - top, 50)};
  const Size shown{std::min(need.w, room.w), std::min(need.h, room.h)};
  // Made while the window still has its full size, and with the size it will have; only after the
  // shrinking below are the bindings set, or the resize would shrink the scroller a second time.
  LScrollerView* scroller = need.w > room.w || need.h > room.h ? ScrollPanes(window, need, shown) : nullptr;
  // For left 0, right 1024 and 400 shown, a wanted left of 800 becomes 624. The outer max comes
  // last, so the left edge wins if both cannot be kept.
  const int32_t x = std::max(left, std::min<int32_t>(content.left, right - shown.w));
  const int32_t y = std::max(top, std::min<int32_t>(content.top, bottom - shown.h));
  window->DoSetBounds(ToQDRect(IRect{x, y, x + shown.w, y + shown.h}));
  // From now on the scroller follows the window's size.
  if (scroller) {
    scroller->SetFrameBinding({true, true, true, true});
    if (LView* view = scroller->GetScrollingView()) view->SetFrameBinding({true, true, true, true});
  }
}

std::filesystem::path FindLayoutFile(ResIDT id) {
  // The folder's files by their number, listed again only when the folder
  // or its time of change is another: a start builds some hundred panes
  // and windows, and listing the folder for each was a tenth of it.
  struct Listing {
    std::filesystem::path folder;
    std::filesystem::file_time_type changed;
    std::map<ResIDT, std::filesystem::path> files;
  };
  // Shared by all calls and kept between them; an id that is not found does not cause a new
  // listing by itself.
  static Listing listing;
  std::error_code ec;
  const std::filesystem::path folder = vx::ApplicationDataDir() / "layouts";
  const std::filesystem::file_time_type changed = std::filesystem::last_write_time(folder, ec);
  if (ec) return {};
  if (folder != listing.folder || changed != listing.changed) {
    listing.folder = folder;
    listing.changed = changed;
    listing.files.clear();
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      const std::string name = entry.path().filename().string();
      // Searching from 1 leaves a minus sign at the front to the number: in -12-x.layout the dash
      // found is the one at 3.
      const size_t dash = name.find('-', 1);
      ResIDT number = 0;
      if (dash == std::string::npos || entry.path().extension() != ".layout") continue;
      // All of the part before the dash must be the number: 128-x.layout is filed under 128, while
      // 12a-x.layout is passed over.
      const auto read = std::from_chars(name.data(), name.data() + dash, number);
      // The first file of a number, as a listing in folder order found it.
      if (read.ec == std::errc() && read.ptr == name.data() + dash) listing.files.emplace(number, entry.path());
    }
  }
  const auto found = listing.files.find(id);
  return found == listing.files.end() ? std::filesystem::path() : found->second;
}

LView* CreateFromLayout(ResIDT id, LCommander* super, LView* into, std::string* error) {
  std::filesystem::path path = FindLayoutFile(id);
  if (path.empty()) {
    if (error) *error = "no layout " + std::to_string(id) + " in the data folder";
    return nullptr;
  }
  std::string text;
  vx::ReadWholeFile(path, &text);  // an unreadable file parses as an empty one, and fails there
  LayoutNode root;
  // ParseLayout names only the line, so the file's name is put in front.
  if (!ParseLayout(text, root, error)) {
    if (error) *error = path.filename().string() + ": " + *error;
    return nullptr;
  }
  return BuildLayout(root, super, into, error);
}

// Gives the natural size without making panes. The outputs are written only on success, and either
// pointer may be null.
bool MeasureLayout(ResIDT id, int32_t* width, int32_t* height) {
  const std::filesystem::path path = FindLayoutFile(id);
  if (path.empty()) return false;
  std::string text, error;
  if (!vx::ReadWholeFile(path, &text)) return false;
  LayoutNode root;
  if (!ParseLayout(text, root, &error)) return false;
  Builder builder(root.Get("strings", std::string(vx::kDefaultStringTable)), &error);
  Size size;
  try {
    if (!builder.Measure(root, size)) return false;
  } catch (...) {
    return false;  // a pane class nobody registered
  }
  if (width) *width = size.w;
  if (height) *height = size.h;
  return true;
}
