// The two older outline formats that store digitised outlines, IK (".ik",
// with a ".cha" character table) and PNT (".pnt", with a ".tbl" character
// list), read only. Every contour is a list of integer points marked start,
// corner, curve or tangent point; the curves are made here
// (DIGITIZEDREADER::BuildContour): tangents from a chord-length spline,
// biarcs per span, dense samples with the horizontal and vertical extremes
// inserted, and cubic curves fitted through them.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "base/curve.h"

class FONT;
class CONTOUR;

// Kind flags of a digitised point.
enum : uint16_t { dpCurve = 1, dpStart = 2, dpCorner = 4, dpTangent = 8 };

struct DIGITIZEDPOINT {
  int32_t x = 0, y = 0;
  uint16_t flags = 0;
  double distance = 0;
  DOUBLEPOINT direction{0, 0};
  DOUBLEPOINT tangent{0, 0};
  DOUBLEPOINT endTangent{0, 0};
  double splineFactor = 0;
  int32_t prev = 0, next = 0;
};

// One IK character definition: the format's character number (never 0),
// a Unicode value (0 for none) and a glyph name (may be empty).
struct CHARDEF {
  uint16_t number = 0;
  uint16_t unicode = 0;
  std::string name;
};

// One PNT character name: a glyph slot counted from 1.
struct CHARLISTENTRY {
  int32_t number = 0;
  std::string name;  // at most 63 characters
};

class DIGITIZEDREADER {
 public:
  double scale = 1.0;
  std::vector<DIGITIZEDPOINT> points;
  std::vector<DOUBLEPOINT> samples;
  std::vector<uint16_t> markers;

  // A new one-layer contour from the points (owned by the caller).
  CONTOUR* BuildContour();

  // The imports over a whole file in memory. 1 on success; 0 when the file
  // is not one of its kind or is damaged (a font made here is then deleted
  // and *font set to null).
  int ReadIk(const std::vector<uint8_t>& file, FONT** font, const std::vector<CHARDEF>* table,
             bool scaleTo1000 = false);
  int ReadPnt(const std::vector<uint8_t>& file, FONT** font, const std::vector<CHARLISTENTRY>* list);

  // The stages of BuildContour.
  void LinkPoints();
  void SolveTangents();
  void SolveRunTangents(int a, int b);
  void FitRun(int a, int b, CONTOUR* out);
  void SampleRun(int a, int b);
  void SampleSpan(DOUBLEPOINT p0, DOUBLEPOINT j, DOUBLEPOINT p2, DOUBLEPOINT c1, DOUBLEPOINT c2, double r1, double r2);
  void AddSample(DOUBLEPOINT a, DOUBLEPOINT b, DOUBLEPOINT c, double r);

 private:
  // Calls f(first, last) for every run of curve points, as the node pass
  // finds them.
  template <class F>
  void ForEachRun(F f, CONTOUR* nodes);
  DOUBLEPOINT P(int i) const { return {double(points[size_t(i)].x), double(points[size_t(i)].y)}; }
};

// Compares a span's end tangents with its unit chord direction u: 0 for an
// S-shaped span or a tangent too close to or too far from the chord, else
// the turn sign. start and end receive (cosine, sine) of each tangent.
int TurnTest(DOUBLEPOINT u, DOUBLEPOINT t0, DOUBLEPOINT t1, double start[2], double end[2]);

// The most bytes an IK or PNT file, or its character file, may hold: far
// beyond any real one (a font of these formats is at most a few hundred
// kilobytes).
inline constexpr size_t kDigitizedFileLimit = size_t(16) << 20;

// IK files. `scaleTo1000` (the preference "TTIScale1000") scales the font
// to 1000 units per em; otherwise an em above 5000 is scaled to 5000.
int ImportIkFont(const char* path, FONT** font, int16_t unused, const std::vector<CHARDEF>* table,
                 bool scaleTo1000 = false);
int ReadIkFontName(const char* path, char* buffer, int size);
int ReadIkCharTable(std::istream& stream, std::vector<CHARDEF>* table);
int LoadDefaultIkCharTable(std::vector<CHARDEF>* table);

// PNT files.
int ImportPntFont(const char* path, FONT** font, int16_t unused, const std::vector<CHARLISTENTRY>* list);
int ReadPntCharList(std::istream& stream, std::vector<CHARLISTENTRY>* list);
