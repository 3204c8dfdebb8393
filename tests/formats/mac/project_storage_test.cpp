// The family organiser: style names, the orders of families, styles and
// items, purging, and moving and copying items between families.
#include "formats/mac/project_storage.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct Organiser : ::testing::Test {
  CProjectStorage storage{"", 0x46464C20};

  // An outline of open font `index` under family `family`, style `style`.
  ProjectPath AddOpen(const std::string& family, int32_t style, int32_t index, const std::string& psName = "") {
    auto entry = std::make_unique<CFontEntry>(&storage);
    entry->name = entry->secondName = psName.empty() ? family + std::to_string(index) : psName;
    entry->outline = entry->fromOpenFont = true;
    entry->openFontIndex = index;
    CFamilyInfo info;
    info.SetName(family.c_str());
    CStyleInfo s;
    s.styleBits = style;
    return storage.AddFont(info, s, std::move(entry), false, false);
  }
  ProjectPath AddStrike(const std::string& family, int32_t style, int32_t size) {
    auto entry = std::make_unique<CFontEntry>(&storage);
    entry->name = family;
    entry->pointSize = size;
    entry->keySize = int16_t(size);
    CFamilyInfo info;
    info.SetName(family.c_str());
    CStyleInfo s;
    s.styleBits = style;
    return storage.AddFont(info, s, std::move(entry), false, false);
  }
  std::vector<std::string> FamilyNames() const {
    std::vector<std::string> names;
    for (int32_t f = 1; f <= storage.GetFamilyCount(); ++f) names.push_back(storage.GetFamilyAt(f)->info.familyName);
    return names;
  }
};

TEST(StyleNames, BitsGiveTheirWordsInBitOrder) {
  const std::map<int32_t, std::string> cases = {
      {0, "Plain"},
      {3, "Bold Italic"},
      {0x7F, "Bold Italic Underline Outline Shadow Condense Extend"},
      {0x180, "Others (0x180)"},
      {0x102, "Italic Others (0x100)"},
  };
  for (const auto& [bits, name] : cases) EXPECT_EQ(StyleNameFromBits(bits), name) << bits;
  EXPECT_EQ(CStyle(CStyleInfo{}).name, "Plain");
}

TEST_F(Organiser, FamiliesSortByByteOrderAndItemsOutlinesFirst) {
  AddOpen("alpha", 0, 0);
  AddOpen("Zeta", 0, 1);
  AddOpen("Beta", 0, 2);
  EXPECT_EQ(FamilyNames(), (std::vector<std::string>{"Beta", "Zeta", "alpha"}));

  // A strike added before the outline still sorts after it; the same open
  // outline added twice is one item.
  AddStrike("Gamma", 0, 12);
  AddStrike("Gamma", 0, 10);
  const ProjectPath first = AddOpen("Gamma", 0, 7);
  const ProjectPath again = AddOpen("Gamma", 0, 7);
  EXPECT_EQ(first.item, 1);
  EXPECT_EQ(again.item, first.item);
  CStyle* style = storage.GetStyleAt(first);
  ASSERT_EQ(style->CountItems(), 3);
  EXPECT_TRUE(style->GetEntryAt(1)->outline);
  EXPECT_EQ(style->GetEntryAt(2)->pointSize, 10);
  EXPECT_EQ(style->GetEntryAt(3)->GetDisplayText(), "12, Gamma");
  EXPECT_EQ(style->CountItems(true), 2);
}

TEST_F(Organiser, PurgeRenumbersAndDropsEmptiedFamilies) {
  AddOpen("A", 0, 0);
  AddOpen("B", 0, 1);
  AddOpen("C", 0, 2);
  EXPECT_FALSE(storage.Purge());
  storage.MarkForRemoval({2, 0, 0});
  EXPECT_EQ(storage.CountFonts({}), 3);  // marking removes nothing yet
  EXPECT_TRUE(storage.Purge());
  EXPECT_EQ(FamilyNames(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(storage.FindFamily("C"), 2);

  // The only font of A moved to C: A goes at the next purge.
  storage.openFontFamilyId = [](int32_t, int16_t* id) { return *id = 128, true; };
  MoveRequest move{&storage, {1, 1, 1}, kMoveItems, 2, 0};
  EXPECT_EQ(storage.MoveItems(&storage, move), kMoveDone);
  EXPECT_TRUE(storage.Purge());
  EXPECT_EQ(FamilyNames(), (std::vector<std::string>{"C"}));
  EXPECT_EQ(storage.CountFonts({1, 0, 0}), 2);
}

TEST_F(Organiser, MovesAndCopies) {
  storage.openFontFamilyId = [](int32_t index, int16_t* id) {
    if (index == 9) return false;  // a font closed since it was added
    *id = int16_t(1000 + index);
    return true;
  };
  AddOpen("Sans", 1, 0, "Sans-Bold");
  AddOpen("Sans", 0, 1);  // Plain sorts before Bold: paths move
  const ProjectPath bold{1, storage.GetFamilyAt(1)->FindStyle(1), 1};
  auto fond = std::make_unique<CMacFOND>(nullptr);
  fond->familyId = 77;
  CFamilyInfo serif;
  serif.SetName("Serif");
  storage.AddFamily(serif, std::move(fond));
  AddOpen("Serif", 0, 5);
  storage.GetFamilyAt(1)->fond = std::make_unique<CMacFOND>(nullptr);
  ASSERT_EQ(FamilyNames(), (std::vector<std::string>{"Sans", "Serif"}));

  // A move to its own family without a style changes nothing.
  EXPECT_EQ(storage.MoveItems(&storage, {&storage, bold, kMoveItems, 1, 0}), kMoveDone);
  EXPECT_FALSE(storage.Purge());
  EXPECT_EQ(storage.CountFonts({1, 0, 0}), 2);

  // A copy into Serif keeps the source and remembers where it came from.
  EXPECT_EQ(storage.MoveItems(&storage, {&storage, bold, kCopyItems, 2, 0}), kMoveDone);
  EXPECT_EQ(storage.CountFonts({1, 0, 0}), 2);
  CFamily* serifFamily = storage.GetFamilyAt(2);
  ASSERT_EQ(serifFamily->FindStyle(1), 2);
  CFontEntry* copy = serifFamily->GetEntryAt({2, 2, 1});
  EXPECT_TRUE(copy->copied);
  EXPECT_EQ(copy->sourceFond, storage.GetFamilyAt(1)->fond.get());
  EXPECT_EQ(copy->sourceStyle, 1);
  EXPECT_TRUE(serifFamily->GetStyleAt(2)->expanded);
  EXPECT_EQ(serifFamily->fond->familyId, 77);  // a found family keeps its record

  // Dropped on the empty table, the open font founds a family named by its
  // PostScript name, with the font's Mac family ID.
  EXPECT_EQ(storage.MoveItems(&storage, {&storage, bold, kMoveItems, 0, 0}), kMoveDone);
  storage.Purge();
  const int32_t made = storage.FindFamily("Sans-Bold");
  ASSERT_GT(made, 0);
  ASSERT_TRUE(storage.GetFamilyAt(made)->fond);
  EXPECT_EQ(storage.GetFamilyAt(made)->fond->familyId, 1000);
  EXPECT_EQ(storage.GetFamilyAt(made)->fond->name, "Sans-Bold");

  // A font closed meanwhile cannot found a family: refused and named.
  AddOpen("Mono", 0, 9);
  std::string why;
  EXPECT_EQ(storage.MoveItems(&storage, {&storage, {storage.FindFamily("Mono"), 1, 1}, kMoveItems, 0, 0}, &why),
            kMoveFontClosed);
  EXPECT_EQ(why, "Mono9");
  EXPECT_FALSE(storage.Purge());

  // Rows of another organiser are refused.
  CProjectStorage other("", 0);
  EXPECT_EQ(storage.MoveItems(&other, {&storage, {1, 1, 1}, kMoveItems, 1, 0}), kMoveOtherStorage);
}

TEST_F(Organiser, AStyleDroppedOnItselfIsWalkedOnce) {
  AddOpen("Sans", 0, 0);
  AddOpen("Sans", 0, 1);
  EXPECT_EQ(storage.MoveItems(&storage, {&storage, {1, 1, 0}, kMoveItems, 1, 1}), kMoveDone);
  storage.Purge();
  EXPECT_EQ(storage.CountFonts({1, 1, 0}), 2);
}

TEST_F(Organiser, PathsOutsideTheCountsThrowAndNamesFollowTheLevel) {
  AddOpen("Sans", 2, 0);
  storage.rootName = "root";
  storage.EnsureBasicStyles();
  EXPECT_EQ(storage.GetStyleCount(1), 4);
  EXPECT_EQ(storage.GetStyleCount(5), 0);
  EXPECT_EQ(storage.GetName({}), "root");
  EXPECT_EQ(storage.GetName({1, 0, 0}), "Sans");
  EXPECT_EQ(storage.GetName({1, 3, 0}), "");
  EXPECT_EQ(storage.CountFonts({4, 0, 0}), 0);
  EXPECT_THROW(storage.GetFamilyAt(2), int32_t);
  EXPECT_THROW(storage.GetItemAt({1, 1, 1}), int32_t);

  // Linked outlines show their file.
  CFontEntry linked(&storage);
  linked.name = "Sans-Italic";
  linked.outline = linked.linked = true;
  linked.SetPath("/fonts/old.suit");
  linked.SetLinkedFileName("SansIta");
  EXPECT_EQ(linked.filePath, "/fonts/SansIta");
  EXPECT_EQ(linked.GetDisplayText(), "Sans-Italic (linked to file: SansIta)");
}

}  // namespace
