// The multiple-master design space of a font: up to four axes with their
// design maps and weight graphs, and up to 16 masters at the corners. It
// turns design positions into master weights and back.
#pragma once

#include <cstdint>

#include "base/exarray.h"
#include "base/point.h"
#include "base/weight_vector.h"

constexpr int kMaxAxes = 4;
constexpr int kMaxDesignMapPoints = 10;
constexpr int kMaxDesignMasters = 16;

struct MMAXIS {
  char name[32];
  char shortName[6];
  char typeName[32];
  // Vertical-weight graph in thousandths: x the normalised position x 1000,
  // y the value used for the vertical weights x 1000; x strictly rising.
  EXARRAY<LONGPOINT> graph;

  explicit MMAXIS(const char* name = nullptr);
  // "width" Wd, "weight" Wt, "opticalsize" Op, "serif" Sr, else the first
  // two characters (compared without case).
  static void MakeShortName(char* out, const char* name);
};

struct MMMASTER {
  char name[40];
  int32_t number;
  double position[kMaxAxes];  // 0.0 or 1.0 on each axis
};

struct MMDESIGNPOINT {
  double design;
  double normal;
};

class MMDESIGN {
 public:
  int32_t axisCount = 0;
  MMAXIS* axes[kMaxAxes] = {};
  int32_t mapCount[kMaxAxes] = {};
  MMDESIGNPOINT map[kMaxAxes][kMaxDesignMapPoints] = {};
  MMMASTER masters[kMaxDesignMasters];
  int32_t masterCount = 1;

  MMDESIGN();
  ~MMDESIGN();
  MMDESIGN(const MMDESIGN&) = delete;
  MMDESIGN& operator=(const MMDESIGN&) = delete;

  void ClearAxes();
  void Assign(const MMDESIGN& source);
  void AddAxis(const char* name);
  int RemoveAxis(int axis);
  void RemoveAxisMasters(int axis);
  void AddMaster(const double position[kMaxAxes]);
  void MakeMasterName(int master);
  int FindAxis(const char* name) const;
  int FindAxisPairs(int axis, EXARRAY<LONGPOINT>& pairs) const;
  double DesignToNormal(int axis, double design) const;
  double NormalToDesign(int axis, double normal) const;
  double AxisGraphValue(int axis, double normal) const;
  void GetWeightVector(const double* design, WEIGHTVECTOR& out) const;
  void WeightsToDesign(const WEIGHTVECTOR& weights, double out[kMaxAxes]) const;
  // name needs room for base name + 4 x (6 + 12 + separators); 256 bytes serve.
  void MakeInstanceName(char* name, int size, const char* base, const WEIGHTVECTOR& weights,
                        const char* separator) const;

 private:
  static void ResetMaster(MMMASTER& m);
};
