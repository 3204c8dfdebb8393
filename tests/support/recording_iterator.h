// A contour iterator that records every call as a line of text, for
// comparing walks and iterator outputs.
#pragma once

#include <string>
#include <vector>

#include "model/outline/contour_iterator.h"

// Turns each callback of a contour walk into one string in calls, in the order the calls came. A
// string starts with its kind letters, followed by points as x,y and then any mark or flag, with
// spaces between. Two walks can thus be compared as plain vectors, or tallied by kind with Count.
class RecordingIterator : public CONTOUR_ITERATOR {
 public:
  std::vector<std::string> calls;

  static std::string P(LONGPOINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
  void Begin() override { calls.push_back("B"); }
  // Any nonzero open adds the suffix: (10, 20) with 1 gives "M 10,20 open".
  void Move(LONGPOINT p, int open) override { calls.push_back("M " + P(p) + (open ? " open" : "")); }
  void LineMarked(LONGPOINT p, uint16_t mark) override { calls.push_back("LM " + P(p) + " " + std::to_string(mark)); }
  void CurveMarked(const LONGPOINT c[4], uint16_t mark) override {
    calls.push_back("CM " + P(c[0]) + " " + P(c[1]) + " " + P(c[2]) + " " + P(c[3]) + " " + std::to_string(mark));
  }
  void Line(LONGPOINT p) override { calls.push_back("L " + P(p)); }
  void Segment(const LONGPOINT s[2]) override { calls.push_back("S " + P(s[0]) + " " + P(s[1])); }
  void Curve(LONGPOINT a, LONGPOINT b, LONGPOINT c, LONGPOINT d) override {
    calls.push_back("C " + P(a) + " " + P(b) + " " + P(c) + " " + P(d));
  }
  void Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int last) override {
    calls.push_back("Q " + P(a) + " " + P(b) + " " + P(c) + " " + std::to_string(last));
  }
  void Close() override { calls.push_back("Z"); }
  void End() override { calls.push_back("E"); }

  int Count(char kind) const {
    int n = 0;
    // The kind must be the whole first word: 'C' counts "C 0,0 ..." but not "CM ...", and a lone
    // "Z" passes by its length.
    for (const auto& c : calls) n += c[0] == kind && (c.size() < 2 || c[1] == ' ');
    return n;
  }
};
