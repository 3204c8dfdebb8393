// Type 1 charstring interpreter: one decrypted charstring becomes the nodes,
// hints, hint-replacement table, advance width and seac record of a glyph,
// on every master layer at once.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats/postscript/t1_import.h"
#include "model/glyph/glyph.h"
#include "platform/byte_order.h"

namespace {

// Othersubr numbers of the multiple-master blends and their result counts.
int BlendResults(int othersubr) {
  switch (othersubr) {
    case 14:
      return 1;
    case 15:
      return 2;
    case 16:
      return 3;
    case 17:
      return 4;
    case 18:
      return 6;
    default:
      return 0;
  }
}

}  // namespace

// The first subroutine declared with number n. Numbers are looked up
// through an index, built again whenever the subroutine count changes.
const T1SUBR* T1IMPORT::FindSubr(int32_t n) {
  if (subrIndexCount_ != subrs.count) {
    subrIndex_.clear();
    for (int i = subrs.count - 1; i >= 0; --i) subrIndex_[subrs.data[i].number] = i;
    subrIndexCount_ = subrs.count;
  }
  const auto it = subrIndex_.find(n);
  return it == subrIndex_.end() ? nullptr : &subrs.data[it->second];
}

void T1IMPORT::Push(int32_t v) {
  if (stack.count >= T1STACK::kMaxOperands) {
    stack.error = gerrOverflow;
    return;
  }
  stack.exact[stack.count] = v;
  stack.values[stack.count++] = v;
}

// The blend record of the operand at stack position pos, -1 for none.
int T1IMPORT::BlendAt(int pos) const {
  if (layers_ > 1)
    for (int j = stack.blendCount - 1; j >= 0; --j)
      if (stack.blendPos[j] == pos) return j;
  return -1;
}

int32_t T1IMPORT::Arg(int i, int m) const {
  const int pos = stack.count - i;
  if (pos < 0) return 0;
  const int j = BlendAt(pos);
  return j >= 0 ? stack.masterValues[m][j] : stack.values[pos];
}

double T1IMPORT::ExactArg(int i, int m) const {
  const int pos = stack.count - i;
  if (pos < 0) return 0;
  const int j = BlendAt(pos);
  return j >= 0 ? stack.masterValues[m][j] : stack.exact[pos];
}

void T1IMPORT::DropArgs(int n) {
  if (n < 0) n = 0;
  if (n > stack.count) {
    stack.error = gerrUnderflow;
    n = stack.count;
  }
  stack.count -= n;
  int k = 0;
  for (int j = 0; j < stack.blendCount; ++j) {
    if (stack.blendPos[j] >= stack.count) continue;
    stack.blendPos[k] = stack.blendPos[j];
    for (int m = 0; m < 16; ++m) stack.masterValues[m][k] = stack.masterValues[m][j];
    ++k;
  }
  stack.blendCount = k;
}

int32_t T1IMPORT::Pop() {
  if (stack.count < 1) {
    stack.error = gerrUnderflow;
    return 0;
  }
  const int32_t v = stack.values[stack.count - 1];
  DropArgs(1);
  return v;
}

void T1IMPORT::BlendArgs(int n) {
  const int k = layers_;
  const int32_t argc = Pop();
  if (stack.error) return;
  if (argc != n * k || argc > stack.count) {
    stack.error = gerrBlend;
    return;
  }
  const int first = stack.count - n * k;
  int32_t bases[6];
  int32_t results[6][16];
  for (int i = 0; i < n; ++i) {
    bases[i] = stack.values[first + i];
    results[i][0] = bases[i];
    for (int m = 1; m < k; ++m) results[i][m] = bases[i] + stack.values[first + n + i * (k - 1) + (m - 1)];
  }
  DropArgs(n * k);
  for (int i = 0; i < n; ++i) {
    if (stack.blendCount >= T1STACK::kMaxBlends) {
      stack.error = gerrOverflow;
      return;
    }
    const int j = stack.blendCount++;
    stack.blendPos[j] = stack.count;
    for (int m = 0; m < 16; ++m) stack.masterValues[m][j] = m < k ? results[i][m] : 0;
    Push(bases[i]);
  }
}

// Appends a node; pts[p][l] is point p (0 the on-curve point, 1 and 2 the
// control points of a curve) on layer l.
void T1IMPORT::AddNode(uint16_t type, const int16_t (*pts)[16][2], int npts) {
  if (type != 0x11 && tempGlyph->nodeCount == 0) {
    // Drawing before any moveto starts a contour at the segment's end.
    type = 0x11;
    npts = 1;
  }
  if (type == 0x11) contourStart_ = tempGlyph->nodeCount;
  NODE rec;
  NODE::Init(&rec, layers_, type);
  for (int p = 0; p < npts; ++p)
    for (int l = 0; l < layers_; ++l) rec.SetXY(p, l, layers_, pts[p][l][0], pts[p][l][1]);
  tempGlyph->AppendNode(&rec);
}

void T1IMPORT::AddHint(int kind, int iPos, int iWidth) {
  SHINT h[16];
  for (int l = 0; l < layers_; ++l) {
    // Both edges rounded once from their exact places, so that a stem
    // given by quotients keeps its edges where the outline has them.
    const double sb = kind == 1 ? exactSb_[l][1] : exactSb_[l][0];
    const double low = ExactArg(iPos, l) + sb, high = low + ExactArg(iWidth, l);
    if (!(std::abs(low) < 1e9 && std::abs(high) < 1e9)) {
      stack.error = gerrRange;
      return;
    }
    const int64_t position = int64_t(std::floor(low + 0.5));
    const int64_t width = int64_t(std::floor(high + 0.5)) - position;
    if (position < INT16_MIN || position > INT16_MAX || width < INT16_MIN || width > INT16_MAX) {
      stack.error = gerrRange;
      return;
    }
    h[l].position = static_cast<int16_t>(position);
    h[l].width = static_cast<int16_t>(width);
  }
  GLYPHHINTS* hints = tempGlyph->GetHints();
  int index = hints->FindEqualHint(kind, h);
  if (index < 0) index = hints->AddHint(kind, h);
  REPLACERECORD r;
  r.type = static_cast<uint16_t>(kind);
  r.index = index;
  replaceList.Append(&r, 1);
}

void T1IMPORT::FlexPoint() {
  if (!flexOn_) return;
  ++flexCount_;
  if (flexCount_ >= 2 && flexCount_ <= 7)
    for (int l = 0; l < layers_; ++l) {
      flexPts_[flexCount_][l][0] = cur_[l][0];
      flexPts_[flexCount_][l][1] = cur_[l][1];
    }
  if (flexCount_ < 7) return;
  flexOn_ = 0;
  int16_t pts[3][16][2];
  for (int half = 0; half < 2; ++half) {
    const int b = half * 3;  // points 2,3,4 then 5,6,7
    for (int l = 0; l < layers_; ++l) {
      std::memcpy(pts[0][l], flexPts_[b + 4][l], sizeof(pts[0][l]));
      std::memcpy(pts[1][l], flexPts_[b + 2][l], sizeof(pts[1][l]));
      std::memcpy(pts[2][l], flexPts_[b + 3][l], sizeof(pts[2][l]));
    }
    AddNode(0x23, pts, 3);
  }
}

bool T1IMPORT::BuildGlyph(const uint8_t* bytes, int size, int glyphIndex, int layers, GLYPH** out) {
  *out = nullptr;
  if (layers < 1 || layers > 16) return false;
  if (!tempGlyph || tempGlyph->layers != layers) {
    delete tempGlyph;
    tempGlyph = new GLYPH(layers);
  }
  layers_ = layers;
  std::memset(&stack, 0, sizeof(stack));
  std::memset(cur_, 0, sizeof(cur_));
  std::memset(sb_, 0, sizeof(sb_));
  std::memset(exact_, 0, sizeof(exact_));
  std::memset(exactSb_, 0, sizeof(exactSb_));
  flexOn_ = flexCount_ = 0;
  replaceList.count = 0;
  replaceCount = 0;
  contourStart_ = 0;
  lastSwitch_ = -1;
  tempGlyph->flags &= ~uint32_t(GLYPH::gfHStem3Read | GLYPH::gfVStem3Read);
  InterpretType1Charstring(bytes, size, glyphIndex, 0);
  // The order of hints and replacement points becomes the glyph's table.
  // Without replacement points it is kept only where stems overlap, so
  // that the one set the font has is written again as it is, not rebuilt.
  if (replaceCount > 0 || (tempGlyph->hints && replaceList.count > 0 && tempGlyph->HasHintConflicts())) {
    GLYPHHINTS* hints = tempGlyph->GetHints();
    hints->replace.Assign(&replaceList);
  }
  bool ok = false;
  if (stack.error == 0) {
    *out = new GLYPH(layers);
    (*out)->Assign(tempGlyph);
    ok = true;
  }
  tempGlyph->FreeNodes();
  delete tempGlyph->hints;
  tempGlyph->hints = nullptr;
  delete tempGlyph->components;
  tempGlyph->components = nullptr;
  for (int l = 0; l < layers; ++l) tempGlyph->SetAdvance(l, 0, 0);
  return ok;
}

void T1IMPORT::InterpretType1Charstring(const uint8_t* bytes, int size, int glyphIndex, int depth) {
  int p = lenIV < 0 ? 0 : lenIV;
  const int L = layers_;
  T1SEACINFO* seac = glyphIndex >= 0 ? seacs.GetAt(glyphIndex) : nullptr;
  int16_t pts[3][16][2];
  auto need = [&](int k) {
    if (stack.count < k) stack.error = gerrUnderflow;
    return stack.error == 0;
  };
  // A point the outline cannot hold (a damaged operand such as
  // 2147483647) fails the glyph instead of wrapping around.
  auto coordinate = [&](int64_t v) {
    if (v < INT16_MIN || v > INT16_MAX) {
      stack.error = gerrRange;
      return int16_t(0);
    }
    return static_cast<int16_t>(v);
  };
  // Rounded to the nearest unit, halves upward, on both sides of zero.
  auto rounded = [&](double v) {
    if (!(std::abs(v) < 1e9)) {
      stack.error = gerrRange;
      return int64_t(0);
    }
    return int64_t(std::floor(v + 0.5));
  };
  // Moves by the operands' exact values; the point is rounded once.
  auto moveBy = [&](int l, double dx, double dy) {
    exact_[l][0] += dx;
    exact_[l][1] += dy;
    cur_[l][0] = coordinate(rounded(exact_[l][0]));
    cur_[l][1] = coordinate(rounded(exact_[l][1]));
  };
  auto startAt = [&](int l, double x, double y) {
    exact_[l][0] = exactSb_[l][0] = x;
    exact_[l][1] = exactSb_[l][1] = y;
    cur_[l][0] = sb_[l][0] = coordinate(rounded(x));
    cur_[l][1] = sb_[l][1] = coordinate(rounded(y));
  };
  auto curPoint = [&](int slot) {
    for (int l = 0; l < L; ++l) std::memcpy(pts[slot][l], cur_[l], sizeof(cur_[l]));
  };
  // Curve from three (dx, dy) operand pairs per layer, given as functions.
  auto curve = [&](auto delta) {
    for (int l = 0; l < L; ++l) {
      double d[6];
      delta(l, d);
      moveBy(l, d[0], d[1]);
      std::memcpy(pts[1][l], cur_[l], sizeof(cur_[l]));
      moveBy(l, d[2], d[3]);
      std::memcpy(pts[2][l], cur_[l], sizeof(cur_[l]));
      moveBy(l, d[4], d[5]);
      std::memcpy(pts[0][l], cur_[l], sizeof(cur_[l]));
    }
    AddNode(0x23, pts, 3);
  };
  while (p < size && stack.error == 0) {
    const int b = bytes[p++];
    if (b >= 32) {
      int32_t v;
      if (b <= 246) {
        v = b - 139;
      } else if (b <= 250) {
        if (p >= size) break;
        v = (b - 247) * 256 + bytes[p++] + 108;
      } else if (b <= 254) {
        if (p >= size) break;
        v = -(b - 251) * 256 - bytes[p++] - 108;
      } else {
        if (p + 4 > size) break;
        v = static_cast<int32_t>(vx::GetU32BE(bytes + p));
        p += 4;
      }
      Push(v);
      continue;
    }
    switch (b) {
      case 21:  // rmoveto
      case 22:  // hmoveto
      case 4:   // vmoveto
        if (!need(b == 21 ? 2 : 1)) break;
        for (int l = 0; l < L; ++l) {
          if (b == 21)
            moveBy(l, ExactArg(2, l), ExactArg(1, l));
          else if (b == 22)
            moveBy(l, ExactArg(1, l), 0);
          else
            moveBy(l, 0, ExactArg(1, l));
        }
        DropArgs(b == 21 ? 2 : 1);
        if (!flexOn_) {
          curPoint(0);
          AddNode(0x11, pts, 1);
        }
        break;
      case 5:  // rlineto
      case 6:  // hlineto
      case 7:  // vlineto
        if (!need(b == 5 ? 2 : 1)) break;
        for (int l = 0; l < L; ++l) {
          if (b == 5)
            moveBy(l, ExactArg(2, l), ExactArg(1, l));
          else if (b == 6)
            moveBy(l, ExactArg(1, l), 0);
          else
            moveBy(l, 0, ExactArg(1, l));
        }
        DropArgs(b == 5 ? 2 : 1);
        curPoint(0);
        AddNode(0x01, pts, 1);
        break;
      case 8:  // rrcurveto
        if (!need(6)) break;
        curve([&](int l, double* d) {
          for (int i = 0; i < 6; ++i) d[i] = ExactArg(6 - i, l);
        });
        DropArgs(6);
        break;
      case 30:  // vhcurveto dy1 dx2 dy2 dx3
        if (!need(4)) break;
        curve([&](int l, double* d) {
          d[0] = 0, d[1] = ExactArg(4, l), d[2] = ExactArg(3, l), d[3] = ExactArg(2, l), d[4] = ExactArg(1, l),
          d[5] = 0;
        });
        DropArgs(4);
        break;
      case 31:  // hvcurveto dx1 dx2 dy2 dy3
        if (!need(4)) break;
        curve([&](int l, double* d) {
          d[0] = ExactArg(4, l), d[1] = 0, d[2] = ExactArg(3, l), d[3] = ExactArg(2, l), d[4] = 0,
          d[5] = ExactArg(1, l);
        });
        DropArgs(4);
        break;
      case 9:  // closepath: contours close implicitly
        // Hints replaced just before the closepath belong to the closing
        // segment: the point is the contour's last node reached again.
        // Every replacement made there moves, in its order (a font may
        // replace twice in a row).
        if (lastSwitch_ >= 0 && tempGlyph->nodeCount - contourStart_ > 1)
          for (int i = replaceList.count - 1; i >= 0; --i) {
            REPLACERECORD& r = replaceList.data[i];
            if (r.type != 255) continue;
            if (r.index != tempGlyph->nodeCount) break;
            r.index = 1 - tempGlyph->nodeCount;
          }
        break;
      case 13:  // hsbw sbx wx
        if (!need(2)) break;
        for (int l = 0; l < L; ++l) {
          tempGlyph->SetAdvance(l, Arg(1, l), 0);
          startAt(l, ExactArg(2, l), 0);
          if (seac) seac->sbx[l] = sb_[l][0];
        }
        if (seac) seac->seac = 0;
        DropArgs(2);
        break;
      case 1:  // hstem y dy
      case 3:  // vstem x dx
        if (!need(2)) break;
        AddHint(b == 1 ? 1 : 2, 2, 1);
        DropArgs(2);
        break;
      case 10: {  // callsubr
        const int32_t n = Pop();
        if (stack.error) break;
        const T1SUBR* found = FindSubr(n);
        if (!found) {
          stack.error = gerrSubr;
          break;
        }
        if (depth + 1 > kMaxSubrDepth) {
          stack.error = gerrNesting;
          break;
        }
        if (found->bytes) InterpretType1Charstring(found->bytes, found->size, glyphIndex, depth + 1);
        break;
      }
      case 11:  // return
      case 14:  // endchar
        return;
      case 12: {
        if (p >= size) {
          p = size;
          break;
        }
        const int e = bytes[p++];
        switch (e) {
          case 7:  // sbw sbx sby wx wy
            if (!need(4)) break;
            for (int l = 0; l < L; ++l) {
              tempGlyph->SetAdvance(l, Arg(2, l), Arg(1, l));
              startAt(l, ExactArg(4, l), ExactArg(3, l));
              if (seac) seac->sbx[l] = sb_[l][0];
            }
            if (seac) seac->seac = 0;
            DropArgs(4);
            break;
          case 1:  // vstem3
          case 2:  // hstem3
            if (!need(6)) break;
            for (int k = 0; k < 3; ++k) AddHint(e == 2 ? 1 : 2, 2 * k + 2, 2 * k + 1);
            tempGlyph->flags |=
                e == 2 ? GLYPH::gfHStem3Read | GLYPH::gfWriterOption2 : GLYPH::gfVStem3Read | GLYPH::gfWriterOption1;
            DropArgs(6);
            break;
          case 12: {  // div
            if (stack.count < 2) {
              stack.error = gerrDiv;
              break;
            }
            const double a = stack.exact[stack.count - 2];
            const double d = stack.exact[stack.count - 1];
            if (d == 0) {
              stack.error = gerrDiv;
              break;
            }
            DropArgs(2);
            // The quotient keeps its fraction for the moves; where a whole
            // number is needed it is rounded to the nearest unit, halves
            // upward, on both sides of zero: -90589 1024 div is -88
            // (-88.47), not -87 (FreeType rounds the same way).
            const double q = a / d;
            Push(static_cast<int32_t>(std::clamp(std::floor(q + 0.5), double(INT32_MIN), double(INT32_MAX))));
            stack.exact[stack.count - 1] = q;
            break;
          }
          case 16: {  // callothersubr
            const int32_t n = Pop();
            if (stack.error) break;
            if (n == 0) {
              DropArgs(2);
            } else if (n == 1) {
              flexOn_ = 1;
              flexCount_ = 0;
              flexUsed = 1;
              DropArgs(Pop());
            } else if (n == 2) {
              FlexPoint();
              DropArgs(Pop());
            } else if (n == 3) {
              ++replaceCount;
              REPLACERECORD r;
              r.type = 255;
              r.index = tempGlyph->nodeCount;
              lastSwitch_ = replaceList.count;
              replaceList.Append(&r, 1);
              DropArgs(1);
            } else if (BlendResults(n)) {
              BlendArgs(BlendResults(n));
            } else {
              DropArgs(Pop());
            }
            break;
          }
          case 17:  // pop: othersubr results stay where they are
          case 0:   // dotsection
            break;
          case 33:  // setcurrentpoint
            DropArgs(2);
            break;
          case 6:  // seac asb adx ady bchar achar
            if (!need(5)) break;
            if (seac) {
              seac->seac = 1;
              seac->bchar = static_cast<int16_t>(Arg(2, 0));
              seac->achar = static_cast<int16_t>(Arg(1, 0));
              for (int l = 0; l < L; ++l) {
                seac->asb[l] = static_cast<int16_t>(Arg(5, l));
                seac->adx[l] = static_cast<int16_t>(Arg(4, l));
                seac->ady[l] = static_cast<int16_t>(Arg(3, l));
                seac->sbx[l] = sb_[l][0];
              }
            }
            DropArgs(5);
            break;
          default:
            break;
        }
        break;
      }
      default:  // 0, 2, 15-20, 23-29
        stack.error = gerrOperator;
        break;
    }
  }
}
