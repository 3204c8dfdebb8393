// Feature-file text from the layout objects: rules per subtable, lookups,
// feature blocks, the named classes and the "languagesystem" lines.
#include <algorithm>
#include <cstring>
#include <sstream>

#include "opentype/ot_data.h"

namespace {

const OT_TAG kDFLT = MakeTag("DFLT");
const OT_TAG kdflt = MakeTag("dflt");
const OT_TAG kaalt = MakeTag("aalt");
const OT_TAG kkern = MakeTag("kern");
const OT_TAG kKERN = MakeTag("KERN");

void WriteList(std::ostream& out, const OT_COVERAGE& c, const OT_DATA& d, int mode, int32_t start = 0,
               int32_t count = -1) {
  OT_COVERAGE::Write(c, out, d, start, count, mode);
}

void WriteNameComment(std::ostream& out, OT_TAG tag, uint16_t kind, const OT_DATA* d) {
  char name[64];
  if (FindTagName(d, tag, kind, name, sizeof name)) out << " # " << name;
}

}  // namespace

// ------------------------------------------------------------- subtables

void OT_LSS_SINGLE::WriteFeatureText(std::ostream& out, OT_DATA& d) {
  if (coverage.classIndex < 0 && substitutes.classIndex < 0) {
    for (int32_t i = 0; i < coverage.Count(); i += 4) {
      out << "    sub ";
      WriteList(out, coverage, d, 1, i, 4);
      out << " by ";
      WriteList(out, substitutes, d, 1, i, 4);
      out << ";\n";
    }
  } else {
    out << "    sub ";
    WriteList(out, coverage, d, 1);
    out << " by ";
    WriteList(out, substitutes, d, 1);
    out << ";\n";
  }
}

void OT_LSS_MULTIPLE::WriteFeatureText(std::ostream& out, OT_DATA& d) {
  for (size_t i = 0; i < sequences.size() && i < coverage.glyphs.size(); ++i) {
    out << "    sub " << coverage.glyphs[i].name << " by ";
    WriteList(out, *sequences[i], d, 0);
    out << ";\n";
  }
}

void OT_LSS_ALTERNATE::WriteFeatureText(std::ostream& out, OT_DATA& d) {
  for (size_t i = 0; i < sequences.size() && i < coverage.glyphs.size(); ++i) {
    out << "    sub " << coverage.glyphs[i].name << (sequences[i]->Count() == 1 ? " by " : " from ");
    WriteList(out, *sequences[i], d, 1);
    out << ";\n";
  }
}

void OT_LSS_LIGATURE::WriteFeatureText(std::ostream& out, OT_DATA& d) {
  for (size_t i = 0; i < components.size(); ++i) {
    out << "    sub ";
    WriteList(out, *components[i], d, 0);
    out << " by " << ligatures.glyphs[i].name << ";\n";
  }
}

void OT_LSS_CHAINED_CONTEXT::WriteFeatureText(std::ostream& out, OT_DATA& d) {
  for (auto& r : rules) r->WriteFeatureText(out, d);
}

void OT_CONTEXT::WriteFeatureText(std::ostream& out, OT_DATA& d) {
  const int32_t n = int32_t(input.size());
  std::vector<int32_t> at(size_t(n), -1);
  int32_t applying = 0;
  bool ligature = false;
  for (int32_t p = 0; p < n; ++p) {
    at[size_t(p)] = LookupAt(p, d);
    OT_LOOKUP* lookup = d.LookupAtIndex(at[size_t(p)]);
    if (!lookup) continue;
    if (input[size_t(p)]->glyphs.empty())
      for (auto& s : lookup->subtables) s->CollectInput(*input[size_t(p)]);
    ++applying;
    ligature = lookup->lookupType == 4;
  }
  const bool hasRecords = !records.empty();
  out << (hasRecords ? "    sub" : "    ignore sub");
  for (size_t b = backtrack.size(); b-- > 0;) {
    out << " ";
    WriteList(out, *backtrack[b], d, 1);
  }
  for (int32_t p = 0; p < n; ++p) {
    out << " ";
    WriteList(out, *input[size_t(p)], d, 1);
    if (hasRecords ? at[size_t(p)] >= 0 && d.LookupAtIndex(at[size_t(p)]) : p == 0) out << "'";
  }
  for (auto& c : lookahead) {
    out << " ";
    WriteList(out, *c, d, 1);
  }
  if (hasRecords) {
    out << " by";
    bool stop = false;
    for (int32_t p = 0; p < n && !stop; ++p) {
      OT_LOOKUP* lookup = d.LookupAtIndex(at[size_t(p)]);
      if (!lookup) continue;
      int32_t span = 1;
      for (int32_t q = p + 1; q < n; ++q)
        if (at[size_t(q)] == at[size_t(p)]) ++span;
      OT_COVERAGE collected;
      for (int32_t k = 0; k < input[size_t(p)]->Count(); ++k) {
        OT_COVERAGE run, result;
        for (int32_t q = p; q < p + span && q < n; ++q) {
          const OT_COVERAGE& c = *input[size_t(q)];
          if (c.glyphs.empty()) continue;
          run.glyphs.push_back(c.glyphs[size_t(std::min(k, c.Count() - 1))]);
        }
        lookup->Substitute(run, result, d, 0);
        for (auto& g : result.glyphs) collected.glyphs.push_back(g);
      }
      out << " ";
      if (ligature && applying >= 2) {
        if (!collected.glyphs.empty()) out << collected.glyphs[0].name;
        stop = true;
      } else {
        WriteList(out, collected, d, 1);
      }
      p += span - 1;
    }
  }
  out << ";\n";
}

void OT_LSP_SINGLE::WriteFeatureText(std::ostream& out, OT_DATA& d) {
  if (values.size() == 1 && format != 2) {
    int32_t step = coverage.classIndex >= 0 ? std::max(1, coverage.Count()) : 4;
    for (int32_t i = 0; i < coverage.Count(); i += step) {
      out << "    pos ";
      WriteList(out, coverage, d, 1, i, step);
      out << " ";
      OT_VALUE::WriteFull(values[0], out);
      out << ";\n";
    }
  } else {
    for (size_t i = 0; i < values.size() && i < coverage.glyphs.size(); ++i) {
      out << "    pos " << coverage.glyphs[i].name << " ";
      OT_VALUE::WriteFull(values[i], out);
      out << ";\n";
    }
  }
}

void OT_LSP_PAIR::WriteFeatureText(std::ostream& out, OT_DATA& d) {
  for (auto& r : rules) {
    int mode = (format == 2 || r->first.Count() >= 2 || r->second.Count() >= 2) ? 2 : 0;
    if (r->first.classIndex >= 0 && size_t(r->first.classIndex) < d.classRecords.size() &&
        std::strcmp(d.classRecords[size_t(r->first.classIndex)].name, "_space") == 0 && r->second.Count() < 4 &&
        r->first.Count() > 100)
      continue;
    out << (commentOut ? "#    pos " : "    pos ");
    WriteList(out, r->first, d, mode);
    out << " ";
    WriteList(out, r->second, d, mode);
    if (valueFormat1) {
      out << " ";
      OT_VALUE::Write(r->firstValue, out);
    }
    if (valueFormat2) {
      out << " ";
      if (valueFormat1)
        OT_VALUE::Write(r->secondValue, out);
      else
        out << r->secondValue.XAdvance();
    }
    out << ";\n";
  }
}

void OT_LSP_CURSIVE::WriteFeatureText(std::ostream& out, OT_DATA&) {
  for (size_t i = 0; i < coverage.glyphs.size() && i < records.size(); ++i) {
    out << "    pos cursive " << coverage.glyphs[i].name << " ";
    WriteAnchor(out, records[i].entry);
    out << ", ";
    WriteAnchor(out, records[i].exit);
    out << ";\n";
  }
}

void OT_LSP_MARKTOBASE::WriteFeatureText(std::ostream& out, OT_DATA& d) {
  for (uint16_t c = 0; c < classCount; ++c) {
    OT_COVERAGE marks;
    for (size_t i = 0; i < markRecords.size() && i < markCoverage.glyphs.size(); ++i) {
      if (markRecords[i].markClass != c) continue;
      out << "#    mark " << markCoverage.glyphs[i].name << " ";
      WriteAnchor(out, markRecords[i].anchor);
      out << ";\n";
      marks.glyphs.push_back(markCoverage.glyphs[i]);
    }
    for (size_t j = 0; j < baseCoverage.glyphs.size(); ++j) {
      size_t k = size_t(classCount) * j + c;
      if (k >= baseAnchors.size()) break;
      out << "#    pos " << baseCoverage.glyphs[j].name << " mark ";
      WriteList(out, marks, d, 1);
      out << " ";
      WriteAnchor(out, baseAnchors[k]);
      out << ";\n";
    }
  }
}

// --------------------------------------------------------------- holder

void OT_DATA::WriteLookupFlag(std::ostream& out, int32_t flag) {
  if (flag == lastLookupFlag) return;
  lastLookupFlag = flag;
  out << "lookupflag";
  if (!flag) {
    out << " 0;\n";
    return;
  }
  if (flag & OT_FLAG_IGNORE_BASE) out << " IgnoreBaseGlyphs";
  if (flag & OT_FLAG_IGNORE_LIGATURES) out << " IgnoreLigatures";
  if (flag & OT_FLAG_IGNORE_MARKS) out << " IgnoreMarks";
  if (flag & OT_FLAG_RIGHT_TO_LEFT) out << " RightToLeft";
  out << ";\n";
}

void OT_DATA::WriteLookups(std::ostream& out, const std::vector<int32_t>& list, OT_TAG tag,
                           std::vector<int32_t>& written, bool kern) {
  if (list.empty()) return;
  const bool wrap = tag != kaalt && (kern || list.size() >= 2);
  const bool commentOut = tag == kKERN && kernReplaced;
  for (int32_t L : list) {
    OT_LOOKUP* lookup = LookupAtIndex(L);
    if (!lookup) continue;
    std::string name = std::string(TagToString(tag)) + std::to_string(L);
    if (std::find(written.begin(), written.end(), L) != written.end()) {
      out << "lookup " << name << ";\n";
      continue;
    }
    if (wrap) {
      out << "lookup " << name << " {\n";
      written.push_back(L);
    }
    WriteLookupFlag(out, lookup->lookupFlag);
    auto writeSub = [&](OT_LOOKUP_SUBTABLE& s) {
      s.commentOut = commentOut;
      s.WriteFeatureText(out, *this);
      s.commentOut = 0;
    };
    const bool pair = lookup->tableKind == OT_KIND_GPOS && lookup->lookupType == 2;
    if (kern) {
      for (auto& s : lookup->subtables)
        if (!(pair && s->format == 2)) writeSub(*s);
      if (pair)
        for (size_t i = 0; i < lookup->subtables.size(); ++i) {
          OT_LOOKUP_SUBTABLE& s = *lookup->subtables[i];
          if (s.format == 1) continue;
          writeSub(s);
          if (i + 1 < lookup->subtables.size()) out << "   subtable;\n";
        }
    } else {
      for (auto& s : lookup->subtables) writeSub(*s);
    }
    if (wrap) out << "} " << name << ";\n";
  }
}

void OT_DATA::WriteFeature(std::ostream& out, int32_t index, const char* overrideTag) {
  if (index < 0 || size_t(index) >= featureBlocks.size()) return;
  OT_FEATURE_INFO& block = *featureBlocks[size_t(index)];
  if (!overrideTag && block.hasName) {
    out << block.name;
    return;
  }
  OT_TAG T = overrideTag ? MakeTag(overrideTag) : block.tag;
  if (T == kkern && kernReplaced) T = kKERN;
  const bool K = block.tag == kkern;
  if (block.entries.empty()) return;
  const std::string tagText = TagToString(T);
  out << "feature " << tagText << " {";
  char name[64];
  bool named = FindTagName(this, T, OT_TAGKIND_FEATURE, name, sizeof name) != 0;
  if (named) out << " # " << name;
  if (block.hasComment) {
    if (named) out << "\n";
    out << " # " << block.comment;
  }
  out << "\n";

  std::vector<int32_t> pending, written;
  auto flush = [&] {
    WriteLookups(out, pending, T, written, K);
    pending.clear();
  };
  OT_TAG lastScript = MakeTag("...."), lastLanguage = MakeTag("....");
  size_t dfltCount = 0, scriptFirst = 0;
  auto& entries = block.entries;
  auto scriptTagOf = [&](const OT_LANGUAGE* l) -> OT_TAG {
    return l->scriptIndex >= 0 && size_t(l->scriptIndex) < scripts.size() ? scripts[size_t(l->scriptIndex)]->tag : 0;
  };
  for (size_t e = 0; e < entries.size(); ++e) {
    OT_LANGUAGE* language = entries[e].language;
    OT_TAG script = scriptTagOf(language);
    if (script != lastScript) {
      lastLookupFlag = 0;
      flush();
      if (script != kDFLT) {
        if (T == kaalt) break;
        out << " script " << TagToString(script) << ";";
      }
      WriteNameComment(out, script, OT_TAGKIND_SCRIPT, this);
      out << "\n";
      lastScript = script;
      lastLanguage = MakeTag("....");
      dfltCount = 0;
      scriptFirst = e;
    }
    if (language->tag == kdflt) ++dfltCount;
    if (language->tag == lastLanguage) {
      pending.push_back(entries[e].lookupIndex);
      continue;
    }
    flush();
    lastLanguage = language->tag;
    if (language->tag == kdflt) {
      pending.push_back(entries[e].lookupIndex);
      continue;
    }
    if (T == kaalt) break;
    out << " language " << TagToString(language->tag);
    // The language takes over the script's default lookups when its own
    // entries start with exactly them.
    size_t own = 0;
    while (e + own < entries.size() && entries[e + own].language == language) ++own;
    bool includes = own >= dfltCount;
    for (size_t k = 0; includes && k < dfltCount; ++k)
      includes = entries[e + k].lookupIndex == entries[scriptFirst + k].lookupIndex;
    if (!includes) out << " exclude_dflt";
    out << ";";
    if (language->requiredFeature >= 0 && size_t(language->requiredFeature) < features.size() &&
        features[size_t(language->requiredFeature)]->tag == T)
      out << " # required";
    WriteNameComment(out, language->tag, OT_TAGKIND_LANGUAGE, this);
    out << "\n";
    if (includes && dfltCount > 0) {
      e += dfltCount - 1;  // those entries are the default lookups already included
    } else {
      pending.push_back(entries[e].lookupIndex);
    }
  }
  flush();
  out << "} " << tagText << ";\n";
}

void OT_DATA::WriteFeaturePrefix(std::ostream& out) {
  if (hasPrefix) {
    out << prefixText;
    return;
  }
  for (const OT_CLASSRECORD& r : classRecords) {
    if (r.useCount <= 0 || !r.coverage) continue;
    out << "@" << r.name << " = ";
    OT_COVERAGE inlineList;
    inlineList.glyphs = r.coverage->glyphs;
    WriteList(out, inlineList, *this, 1);
    out << ";\n";
  }
}

void OT_DATA::WriteLanguageSystems(std::ostream& out) {
  if (hasLanguageSystems) {
    out << languageSystemText;
    return;
  }
  std::vector<std::pair<OT_TAG, OT_TAG>> pairs;
  for (auto& s : scripts) {
    if (s->defaultLanguage) pairs.emplace_back(s->tag, kdflt);
    for (auto& l : s->languages) pairs.emplace_back(s->tag, l->tag);
  }
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return TagLess(a.first, b.first);
    return TagLess(a.second, b.second);
  });
  for (auto& [s, l] : pairs) {
    out << "languagesystem " << TagToString(s);
    out << " " << TagToString(l) << ";\n";
  }
}

void OT_DATA::BuildFeatureCode(bool withText) {
  featureBlocks.clear();
  for (auto& f : features) {
    OT_FEATURE_INFO* block = nullptr;
    for (auto& b : featureBlocks)
      if (b->tag == f->tag) block = b.get();
    if (!block) {
      featureBlocks.push_back(std::make_unique<OT_FEATURE_INFO>(f->tag));
      block = featureBlocks.back().get();
      block->SetComment(f->Comment());
    }
    for (OT_LANGUAGE* l : f->languages)
      for (int32_t index : f->lookupIndices) block->entries.push_back({l, index});
  }
  auto scriptTag = [&](const OT_LANGUAGE* l) -> OT_TAG {
    return l->scriptIndex >= 0 && size_t(l->scriptIndex) < scripts.size() ? scripts[size_t(l->scriptIndex)]->tag : 0;
  };
  for (auto& b : featureBlocks)
    std::sort(b->entries.begin(), b->entries.end(), [&](const OT_FEATUREENTRY& a, const OT_FEATUREENTRY& c) {
      int s = TagCompare(scriptTag(a.language), scriptTag(c.language));
      if (s) return s < 0;
      int l = TagCompare(a.language->tag, c.language->tag);
      if (l) return l < 0;
      return a.lookupIndex < c.lookupIndex;
    });
  if (!withText) return;
  for (size_t i = 0; i < featureBlocks.size(); ++i) {
    std::ostringstream text;
    WriteFeature(text, int32_t(i));
    featureBlocks[i]->SetName(text.str().c_str());
  }
  std::ostringstream prefix, systems;
  WriteFeaturePrefix(prefix);
  WriteLanguageSystems(systems);
  SetPrefix(prefix.str().c_str());
  SetLanguageSystems(systems.str().c_str());
}
