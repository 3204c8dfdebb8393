// Feature text as the feature compiler takes it. The feature writer keeps
// what the text cannot carry (mark attachment and the like) as lookup and
// feature blocks that hold only comments and lookup flags, so that the user
// sees it; the compiler refuses an empty block and fails on a feature
// without rules, so those blocks are left out of what it gets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The text with every lookup block that holds no rule, every reference to
// such a lookup, and every feature block left without rules (an "aalt"
// block among them once the features it names are gone) blanked out. Line
// ends stay where they were, so the compiler's line numbers are those of
// the text. Text that cannot be followed (an unclosed block, an anonymous
// block) is given back as it is: the compiler reports it.
// `leftOutLookups`, when given, gets the number of lookup blocks without
// rules the compiler does not get (the feature writer names every lookup
// it can only write as comments); the commented kern rules of a "KERN"
// block, which the font's kerning replaces, are no loss and not counted.
std::string CompilableFeatureText(const std::string& text, int* leftOutLookups = nullptr);

// The lookups of the text that call themselves, directly or through other
// lookups ("lookup L { sub a' lookup L; } L;"): the names along the first
// cycle found, the first name repeated at the end ("L -> M -> L"), or an
// empty text when there is none. A compiler would take such a text and
// make a font whose layout never ends.
std::string LookupCycle(const std::string& text);

// A "language ... required;" statement of a feature block: the feature,
// script and language tags as the text spells them.
struct REQUIREDFEATURE {
  std::string feature, script, language;
};

// The text with the word "required" of every language statement blanked
// out, each such statement listed in `required`: the compiler takes no
// required feature, RestoreRequiredFeatures puts them into what it makes.
// Text that cannot be followed is given back as it is.
std::string WithoutRequiredMarks(const std::string& text, std::vector<REQUIREDFEATURE>* required);

// A compiled GSUB or GPOS made to say what feature text could not: each
// listed feature becomes the required feature of its language system (and
// leaves that system's list), and every feature tag that starts with "_"
// gets its blanks back (see FeatureTagText). A language system that the
// compiler shares with others is left as it is. Whether the table changed.
bool RestoreRequiredFeatures(std::vector<uint8_t>& table, const std::vector<REQUIREDFEATURE>& required);

// A language system a table lists without features: feature text cannot
// say it (the compiler lists a system in a table only for the features it
// holds there), so the feature writer names it in a comment line of its
// own: kEmptySystemMark, the table tag, the script and language tags
// ("# without features in GPOS hebr dflt").
inline constexpr char kEmptySystemMark[] = "# without features in ";
struct EMPTYLANGUAGESYSTEM {
  std::string table, script, language;
};
// The systems so named in the text, each at the start of a line.
std::vector<EMPTYLANGUAGESYSTEM> EmptyLanguageSystems(const std::string& text);

// A compiled GSUB or GPOS (`tag`) given every listed system of that table
// it lacks, without features, in the order of tags the lists keep. A table
// whose script list does not lie first after its header, or that the added
// records would move past the reach of its offsets, is left as it is.
// A table the compiler did not make (no feature of it) is made, holding
// only those systems: a font read with such a table keeps it (HarfBuzz
// places marks itself in a font without GPOS). Whether the table changed.
bool AddEmptyLanguageSystems(std::vector<uint8_t>& table, const char* tag,
                             const std::vector<EMPTYLANGUAGESYSTEM>& systems);
