/*
 * Writes a glyph layer as a small PostScript program and interprets such programs back into
 * contours. Export runs the glyph through a curve-converting iterator into a scratch contour and
 * prints its nodes as operator lines between a fixed prolog and epilog. Import feeds tokens to
 * EpsReader, which stacks numbers, lets operators consume them, and copies the current path to the
 * result when a paint operator arrives. Each read has its own reader, but EPSImportScale is
 * shared: Read may change it before it maps points, so ImportEPSIntoGlyph divides by it only after
 * the read.
 */
#include "formats/eps/eps_file.h"

#include <strings.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "base/rounding.h"
#include "base/text_utils.h"
#include "formats/eps/ps_token_stream.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "model/outline/outline_iterators.h"
#include "platform/safe_file.h"

double EPSImportScale = 10.0;

void ResetEPSImportScale() { EPSImportScale = 10.0; }

namespace {

// The ascender of a master, or 7/10 of the em when it is implausibly small.
int ReferenceAscender(const FONT* font, int master) {
  // At 1000 units per em the limit is 250: an ascender of 200 becomes 700, while 250 stays.
  // WriteEPS divides by the result, so an ascender left at 0 must not get through.
  if (!font) return 700;
  const int upm = font->UnitsPerEm();
  if (master < 0 || master >= kMaxMasters) master = 0;
  const int a = font->masters.masters[master].ascender;
  return a < upm / 4 ? 7 * upm / 10 : a;
}

// "%.2f" in the C locale's notation.
std::string Fixed2(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
  return std::string(buf, r.ptr);
}

// The current UTC time as asctime prints it, without the line end.
std::string AsctimeNow() {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  gmtime_r(&now, &t);
  char buf[64];
  // The names come from the tables above because strftime would follow the locale. %3d supplies
  // the blank before the day, so time 0 prints as "Thu Jan  1 00:00:00 1970".
  std::snprintf(buf, sizeof buf, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", kDays[t.tm_wday % 7], kMonths[t.tm_mon % 12],
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, 1900 + t.tm_year);
  return buf;
}

// f only closes a subpath and S does nothing; the single fill is in *U, after the last contour.
// All contours thus belong to one path, and inner ones can cut holes. Upper and lower case of c
// and l draw the same; the case only tells EpsReader whether the node is smooth.
const char* const kProlog[] = {
    "%%EndComments",
    "%%BeginProlog",
    "/Veltrax 24 dict def Veltrax begin",
    "/Version 0 def",
    "/bd {bind def} def",
    "/n {newpath} bd",
    "/c {curveto} bd",
    "/C {curveto} bd",
    "/L {lineto} bd",
    "/l {lineto} bd",
    "/m {moveto} bd",
    "/f {closepath} bd",
    "/S {} bd",
    "/*u { } bd",
    "/*U { fill} bd",
    "/A {pop} bd",
    "/O {pop} bd",
    "/D {pop} bd",
    "/g {setgray} bd",
    "end",
    "%%EndProlog",
    "%%BeginSetup",
    "Veltrax begin",
    "n",
    "%%EndSetup",
    "0 A  *u 0 O 0 g",
    "0 D",
};

// *U must come before showpage, since it does the filling. The "end" pops the dictionary that the
// setup section pushed, and %%Trailer is where EpsReader stops.
const char* const kEpilog[] = {"*U", "%%PageTrailer", "showpage", "%%Trailer", "end", "%%EOF"};

}  // namespace

int WriteEPS(std::streambuf* out, const FONT* font, const GLYPH* glyph, int layer, const OPTIONS& preferences) {
  if (!glyph || glyph->nodeCount == 0 || !out) return 0;
  std::ostream os(out);
  if (!os.good()) return 0;
  if (layer < 0 || layer >= glyph->layers) layer = 0;

  CONTOUR work(1);
  {
    // Walk sends the chosen layer through curves into sink, which collects it in work, so the
    // glyph itself is not changed. The call names CONTOUR explicitly to walk the glyph's own nodes
    // only.
    SIMPLE_ITERATOR sink(&work);
    TO_CURVES_ITERATOR curves(&sink, glyph);
    glyph->CONTOUR::Walk(&curves, layer, 0, 0);
  }
  // Mode 0 maps the em to 1000 units: with 2048 units per em, 1024 is written as 500.00. Other
  // modes map the ascender to 400, so an ascender of 800 gives a factor of 0.5.
  const double factor = preferences.EditScaleEPS == 0 ? 1000.0 / (font ? font->UnitsPerEm() : 1000)
                                                      : 400.0 / ReferenceAscender(font, layer);
  auto num = [&](int v) { return Fixed2(v * factor); };

  int16_t box[4];  // left, top (smaller y), right, bottom
  work.GetBoundingBox(box, 0);
  if (work.nodeCount == 0) box[0] = box[1] = box[2] = box[3] = 0;

  os << "%!PS-Adobe-3.0 EPSF-3.0\n"
     << "%%Creator: Veltrax\n"
     << "%%Title:\n"
     << "%%CreationDate: " << AsctimeNow() << "\n"
     << "%%BoundingBox: " << num(box[0]) << ' ' << num(box[1]) << ' ' << num(box[2]) << ' ' << num(box[3]) << "\n";
  for (const char* line : kProlog) os << line << '\n';

  const int L = work.layers;
  int segments = 0;
  uint16_t moveHeader = 0;
  int x0 = 0, y0 = 0, lastX = 0, lastY = 0;
  auto closeContour = [&]() {
    // An open contour ends with S, which makes the reader keep it open. A closed one first gets a
    // line back to its start if its last point is elsewhere, so the closing edge becomes a node
    // when read back.
    if (moveHeader & nOPEN) {
      os << "S\n";
    } else if (lastX != x0 || lastY != y0) {
      os << num(x0) << ' ' << num(y0) << " l\n"
         << "f\n";
    } else {
      os << "f\n";
    }
  };
  for (int i = 0; i < work.nodeCount; ++i) {
    const NODE* n = work.GetNode(i);
    const int x = n->X(0, 0, L), y = n->Y(0, 0, L);
    switch (n->Type()) {
      case nMOVE:
        // A move with no segments after it gets no closing operator; the next move simply replaces
        // it.
        if (segments > 0) {
          closeContour();
          os << "1 D\n";
        }
        os << num(x) << ' ' << num(y) << " m\n";
        moveHeader = n->header;
        x0 = lastX = x;
        y0 = lastY = y;
        segments = 0;
        break;
      case nLINE:
        os << num(x) << ' ' << num(y) << " l\n";
        lastX = x;
        lastY = y;
        ++segments;
        break;
      case nCURVE:
        // Index 0 of a curve node is its end point, while curveto wants both control points first,
        // hence the order 1, 2, 0.
        os << num(n->X(1, 0, L)) << ' ' << num(n->Y(1, 0, L)) << ' ' << num(n->X(2, 0, L)) << ' ' << num(n->Y(2, 0, L))
           << ' ' << num(x) << ' ' << num(y) << ((n->header & nSMOOTH) ? " c\n" : " C\n");
        lastX = x;
        lastY = y;
        ++segments;
        break;
      default:
        break;
    }
  }
  if (segments > 0) closeContour();
  for (const char* line : kEpilog) os << line << '\n';
  os.flush();
  return os.good() ? 1 : 0;
}

int WriteEPSFile(const char* path, const FONT* font, const GLYPH* glyph, int layer, const OPTIONS& preferences) {
  if (!path) return 0;
  // The text is built in memory first, so a glyph that cannot be written returns before the target
  // file is touched.
  std::stringbuf text;
  if (!WriteEPS(&text, font, glyph, layer, preferences)) return 0;
  vx::SafeFile file(path);
  if (!file.IsOpen() || !file.Write(text.str()) || !file.Commit()) return 0;
  return 1;
}

namespace {

class EpsReader {
 public:
  EpsReader(std::streambuf* in, int layers) : ps_(in), layers_(layers < 1 ? 1 : (layers > 16 ? 16 : layers)) {}

  CONTOUR* Read(int targetHeight);

 private:
  ipsstream ps_;
  int layers_;
  char token_[1024];
  double stack_[100];
  int depth_ = 0;
  double sx_ = 1, sy_ = 1, tx_ = 0, ty_ = 0, ox_ = 0, oy_ = 0;
  // Set once cv, mo or li is seen. From then on s no longer closes the contour; only cp or a
  // closing paint operator does.
  bool longNames_ = false;
  bool failed_ = false;
  LONGPOINT current_;  // the last point mapped
  // path_ gathers nodes until a paint operator copies them to result_. Paths that are cleared or
  // never painted do not reach the caller.
  std::unique_ptr<CONTOUR> path_;
  std::unique_ptr<CONTOUR> result_;
  int moveIndex_ = -1;  // the current contour's move node in path_

  bool Pop(int n, double* out);
  bool Map(double x, double y, LONGPOINT* p);
  void AppendNode(uint16_t header, const LONGPOINT* pts, int n);
  void SetMoveOpen(bool open);
  void ClearPath() {
    path_->FreeNodes();
    moveIndex_ = -1;
  }
  void Operator(const char* name);
  void Draw(char letter);
};

bool EpsReader::Pop(int n, double* out) {
  if (depth_ < n) {
    failed_ = true;
    return false;
  }
  // Operands come out in the order they were pushed, taken from the top of the stack; older
  // numbers below them stay.
  depth_ -= n;
  for (int i = 0; i < n; ++i) out[i] = stack_[depth_ + i];
  return true;
}

bool EpsReader::Map(double x, double y, LONGPOINT* p) {
  // With the default scale of 10 and no transform, 12.34 becomes 123. At that scale, coordinates
  // beyond about 3276 leave the 16-bit range and make the whole read fail.
  const double X = ((sx_ * x + tx_) - ox_) * EPSImportScale;
  const double Y = ((sy_ * y + ty_) - oy_) * EPSImportScale;
  const int32_t rx = RoundToLong(X), ry = RoundToLong(Y);
  // A point that does not fit a 16-bit coordinate would wrap into the
  // other half of the plane: the artwork is refused instead.
  if (rx < -32768 || rx > 32767 || ry < -32768 || ry > 32767) {
    failed_ = true;
    return false;
  }
  *p = LONGPOINT(rx, ry);
  current_ = *p;
  return true;
}

void EpsReader::AppendNode(uint16_t header, const LONGPOINT* pts, int n) {
  NODE rec;
  NODE::Init(&rec, layers_, header);
  for (int i = 0; i < n; ++i) rec.SetXY(i, 0, layers_, pts[i].x, pts[i].y);
  path_->AppendNode(&rec);
  if ((header & 0xFF) == nMOVE) moveIndex_ = path_->nodeCount - 1;
}

void EpsReader::SetMoveOpen(bool open) {
  // After ClearPath the index is -1, so a paint operator on an empty path changes nothing. Only
  // the latest contour is marked; earlier ones in the same path keep their state.
  if (moveIndex_ < 0 || moveIndex_ >= path_->nodeCount) return;
  NODE* m = path_->GetNode(moveIndex_);
  m->header = static_cast<uint16_t>(open ? (m->header | nOPEN) : (m->header & ~nOPEN));
}

void EpsReader::Operator(const char* name) {
  if (std::strcmp(name, "scale") == 0 && depth_ >= 2) {
    // Scale and offset are set, not accumulated. The offset is multiplied by the scale in force:
    // "2 2 scale 10 20 translate" gives tx_ = 20 and ty_ = 40, so x = 5 becomes 30.
    sx_ = stack_[depth_ - 2];
    sy_ = stack_[depth_ - 1];
    depth_ = 0;
    return;
  }
  if (std::strcmp(name, "translate") == 0 && depth_ >= 2) {
    tx_ = sx_ * stack_[depth_ - 2];
    ty_ = sy_ * stack_[depth_ - 1];
    depth_ = 0;
    return;
  }
  if (std::strcmp(name, "clp") == 0) {
    ClearPath();
    return;
  }
  if (std::strcmp(name, "cp") == 0) {
    SetMoveOpen(false);
    return;
  }
  char letter;
  if (std::strcmp(name, "cv") == 0 || std::strcmp(name, "mo") == 0 || std::strcmp(name, "li") == 0) {
    letter = name[0] == 'c' ? 'c' : name[0] == 'm' ? 'm' : 'l';
    longNames_ = true;
  } else if (std::strcmp(name, "ef") == 0) {
    letter = 'f';
  } else if (name[0] == 0 || name[1] != 0) {
    // Operators that are not handled still use up their operands; otherwise leftover numbers would
    // pile up on the stack. The test for an empty name also keeps a zero letter from Draw, where
    // strchr would match it to the terminator.
    depth_ = 0;
    return;
  } else {
    letter = name[0];
  }
  Draw(letter);
}

void EpsReader::Draw(char letter) {
  // The open flag must be settled before the switch below copies the path and clears it. Contours
  // start open, so s in a file with long names leaves an uncut outline open.
  if (std::strchr("bfh", letter) || (letter == 's' && !longNames_)) SetMoveOpen(false);
  if (std::strchr("BFS", letter)) SetMoveOpen(true);
  double v[6];
  LONGPOINT p[3];
  switch (letter) {
    case '*':
    case 'n':
    case 'N':
      ClearPath();
      return;
    case 'B':
    case 'F':
    case 'S':
    case 'b':
    case 'f':
    case 'h':
    case 's':
      result_->AppendNodes(path_.get(), 0, path_->nodeCount);
      ClearPath();
      return;
    case 'm':
      if (Pop(2, v) && Map(v[0], v[1], &p[0])) AppendNode(nMOVE | nOPEN, p, 1);
      return;
    case 'l':
    case 'L':
      if (Pop(2, v) && Map(v[0], v[1], &p[0])) AppendNode(letter == 'l' ? (nLINE | nSMOOTH) : nLINE, p, 1);
      return;
    case 'c':
    case 'C':
      // The end point is mapped last so that current_ holds it for a following v or V.
      if (Pop(6, v) && Map(v[0], v[1], &p[1]) && Map(v[2], v[3], &p[2]) && Map(v[4], v[5], &p[0]))
        AppendNode(letter == 'c' ? (nCURVE | nSMOOTH) : nCURVE, p, 3);
      return;
    case 'v':
    case 'V': {
      // The first control point of v is the point reached before it; it is saved here because Map
      // overwrites current_.
      const LONGPOINT first = current_;
      if (Pop(4, v) && Map(v[0], v[1], &p[2]) && Map(v[2], v[3], &p[0])) {
        p[1] = first;
        AppendNode(letter == 'v' ? (nCURVE | nSMOOTH) : nCURVE, p, 3);
      }
      return;
    }
    case 'y':
    case 'Y':
      if (Pop(4, v) && Map(v[0], v[1], &p[1]) && Map(v[2], v[3], &p[0])) {
        // For y the second control point coincides with the end point.
        p[2] = p[0];
        AppendNode(letter == 'y' ? (nCURVE | nSMOOTH) : nCURVE, p, 3);
      }
      return;
    default:
      depth_ = 0;
      return;
  }
}

CONTOUR* EpsReader::Read(int targetHeight) {
  if (!ps_.FindString("%!PS", 64)) return nullptr;
  if (ps_.GetToken(token_, sizeof token_) != kPsComment || strncasecmp(token_, "!PS-Adobe-", 10) != 0) return nullptr;
  if (!ps_.SkipTo(kPsDsc, "BoundingBox:")) return nullptr;
  double box[4];
  for (double& b : box) {
    if (!(ps_.GetToken(token_, sizeof token_) & kPsNumber)) return nullptr;
    b = ps_.realValue;
  }
  const double llx = std::floor(box[0]), lly = std::floor(box[1]);
  const double urx = std::ceil(box[2]), ury = std::ceil(box[3]);
  if (targetHeight > 0) {
    const double height = box[3] - box[1];
    // A box 500 high fitted to 1000 units gives a scale of 2. An empty or inverted box keeps the
    // scale of the previous read.
    if (height > 0) EPSImportScale = targetHeight / height;
    ox_ = box[0];
    oy_ = box[1];
  } else {
    const double m = std::max(std::max(std::fabs(llx), std::fabs(lly)), std::max(std::fabs(urx), std::fabs(ury)));
    // A largest box coordinate of 4000 at scale 10 would reach 40000, so the scale drops to
    // floor(7.5) = 7. It does not go below 1; points still too large are refused by Map.
    if (m * EPSImportScale > 30000) EPSImportScale = std::max(1.0, std::floor(30000 / m));
  }
  if (!ps_.SkipTo(kPsDsc, "EndProlog")) return nullptr;

  path_ = std::make_unique<CONTOUR>(layers_);
  result_ = std::make_unique<CONTOUR>(layers_);
  while (!failed_) {
    const int kind = ps_.GetToken(token_, sizeof token_);
    if (kind == kPsEnd) break;
    if (kind & kPsNumber) {
      // Numbers beyond the hundredth are dropped, which keeps the write inside the array.
      if (depth_ < 100) stack_[depth_++] = ps_.realValue;
    } else if (kind == kPsDsc) {
      if (strcasecmp(token_, "BeginSetup") == 0) {
        if (!ps_.SkipTo(kPsDsc, "EndSetup")) failed_ = true;
      } else if (strcasecmp(token_, "Trailer") == 0) {
        break;
      } else {
        char line[1024];
        ReadTextLine(ps_, line, sizeof line - 1);
      }
    } else if (kind == kPsName || kind == kPsLiteral) {
      Operator(token_);
    }
  }
  // One failure discards everything, including paths already painted.
  if (failed_) return nullptr;
  return result_.release();
}

}  // namespace

CONTOUR* ReadEPS(std::streambuf* in, int layers, int targetHeight) {
  if (!in) return nullptr;
  EpsReader reader(in, layers);
  return reader.Read(targetHeight);
}

CONTOUR* ReadEPSFile(const char* path, int layers, int targetHeight) {
  if (!path) return nullptr;
  std::filebuf file;
  if (!file.open(path, std::ios_base::in | std::ios_base::binary)) return nullptr;
  return ReadEPS(&file, layers, targetHeight);
}

int ImportEPSIntoGlyph(FONT* font, int index, GLYPH* glyph, const char* path, const OPTIONS& preferences) {
  if (!font) return 0;
  if (!glyph) {
    if (index < 0) return 0;
    glyph = font->GetGlyph(index);
    if (!glyph) return 0;
  }
  const int mode = preferences.EditScaleEPS;
  const int ascender = ReferenceAscender(font, 0);
  int descent = 0, targetHeight = 0;
  if (mode == 1) {
    // With ascender 800 and descender -200 the box is fitted to 1000 units and later moved down by
    // 200, so its bottom lies on the descender. A positive descender counts as 0.
    const int d = font->masters.masters[0].descender;
    descent = d < 0 ? d : 0;
    targetHeight = ascender - descent;
  } else if (mode != 0) {
    targetHeight = ascender;
  }
  // Reading comes before GLYPHCHANGE, so a refused file leaves the glyph without a change.
  std::unique_ptr<CONTOUR> read(ReadEPSFile(path, 1, targetHeight));
  if (!read) return 0;

  GLYPHCHANGE change(font, index);
  GLYPH temp(glyph->layers);
  temp.AssignAnyLayers(read.get(), 0);
  if (mode == 0) {
    // Takes out the import scale and converts 1000 units to the em: at 2048 units per em and scale
    // 10, f is 0.2048, so 500 in the file is read as 5000 and ends as 1024.
    const double f = (font->UnitsPerEm() / 1000.0) / EPSImportScale;
    temp.Transform(0, f, f, 0, 0);
  }
  temp.ShiftNodes(0, PackShortPoint(0, descent), 0, temp.nodeCount - 1);
  // AssignAnyLayers filled every layer with the unscaled points: the
  // fitted layer 0 goes into the others again.
  temp.ExpandLayer(0);
  // The new nodes are selected and the old ones unselected before appending, so the selection
  // afterwards is just the import.
  temp.SelectAll();
  glyph->UnselectAll();
  glyph->InvalidateCaches();
  glyph->AppendNodes(&temp, 0, temp.nodeCount);
  glyph->ResetHandle();
  return 1;
}
