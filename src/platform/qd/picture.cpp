#include "platform/qd/picture.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "platform/data_dir.h"
#include "platform/qd/copy_bits.h"
#include "platform/qd/png_file.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_layout.h"

namespace {

bool SameState(const PicState& a, const PicState& b) {
  auto samePat = [](const PixPat& x, const PixPat& y) {
    return x.patType == y.patType && x.pat1Data == y.pat1Data && x.indices == y.indices && x.rgb.red == y.rgb.red &&
           x.rgb.green == y.rgb.green && x.rgb.blue == y.rgb.blue && x.table.ctTable.size() == y.table.ctTable.size();
  };
  auto sameColour = [](const RGBColor& x, const RGBColor& y) {
    return x.red == y.red && x.green == y.green && x.blue == y.blue;
  };
  return sameColour(a.fore, b.fore) && sameColour(a.back, b.back) && a.pnSize.h == b.pnSize.h &&
         a.pnSize.v == b.pnSize.v && a.pnMode == b.pnMode && samePat(a.pnPixPat, b.pnPixPat) &&
         samePat(a.bkPixPat, b.bkPixPat) && samePat(a.fillPixPat, b.fillPixPat) && a.txFont == b.txFont &&
         a.txSize == b.txSize && a.txMode == b.txMode && a.txFace == b.txFace && a.spExtra == b.spExtra;
}

// Maps coordinates from a picture's frame to the rectangle it is drawn in.
struct FrameMap {
  Rect from, to;
  int64_t fw, fh, tw, th;
  FrameMap(const Rect& f, const Rect& t) : from(f), to(t) {
    fw = std::max<int64_t>(1, int64_t(f.right) - f.left);
    fh = std::max<int64_t>(1, int64_t(f.bottom) - f.top);
    tw = int64_t(t.right) - t.left;
    th = int64_t(t.bottom) - t.top;
  }
  static int64_t Div(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
  int32_t X(int32_t x) const { return int32_t(to.left + Div((int64_t(x) - from.left) * tw, fw)); }
  int32_t Y(int32_t y) const { return int32_t(to.top + Div((int64_t(y) - from.top) * th, fh)); }
  QDLongPoint Map(QDLongPoint p) const { return QDLongPoint{X(p.h), Y(p.v)}; }
  Rect Map(const Rect& r) const { return ToQDRect(IRect{X(r.left), Y(r.top), X(r.right), Y(r.bottom)}); }
  int16_t SizeX(int16_t s) const { return int16_t(s <= 0 ? s : std::max<int64_t>(1, s * tw / fw)); }
  int16_t SizeY(int16_t s) const { return int16_t(s <= 0 ? s : std::max<int64_t>(1, s * th / fh)); }
  MacRegion Map(const MacRegion& r) const {
    MacRegion out;
    for (const MacRegion::Band& b : r.bands) {
      MacRegion::Band nb{Y(b.top), Y(b.bottom), {}};
      if (nb.bottom <= nb.top) continue;
      for (size_t k = 0; k + 1 < b.xs.size(); k += 2) {
        int32_t x0 = X(b.xs[k]), x1 = X(b.xs[k + 1]);
        if (x1 <= x0) continue;
        if (!nb.xs.empty() && x0 <= nb.xs.back())
          nb.xs.back() = std::max(nb.xs.back(), x1);
        else {
          nb.xs.push_back(x0);
          nb.xs.push_back(x1);
        }
      }
      if (nb.xs.empty()) continue;
      if (!out.bands.empty() && out.bands.back().bottom >= nb.top) {
        if (out.bands.back().xs == nb.xs) {
          out.bands.back().bottom = std::max(out.bands.back().bottom, nb.bottom);
          continue;
        }
        nb.top = out.bands.back().bottom;
        if (nb.bottom <= nb.top) continue;
      }
      out.bands.push_back(std::move(nb));
    }
    return out;
  }
};

void ApplyState(GrafPort& port, const PicState& s, const FrameMap& m) {
  port.rgbFgColor = s.fore;
  port.rgbBkColor = s.back;
  port.pnSize = Point{m.SizeY(s.pnSize.v), m.SizeX(s.pnSize.h)};
  port.pnMode = s.pnMode;
  port.pnPixPat = s.pnPixPat;
  port.bkPixPat = s.bkPixPat;
  port.fillPixPat = s.fillPixPat;
  port.txFont = s.txFont;
  port.txSize = m.SizeY(s.txSize);
  port.txMode = s.txMode;
  port.txFace = s.txFace;
  port.spExtra = s.spExtra;
}

PicState StateOf(const GrafPort& port) {
  PicState s;
  s.fore = port.rgbFgColor;
  s.back = port.rgbBkColor;
  s.pnSize = port.pnSize;
  s.pnMode = port.pnMode;
  s.pnPixPat = port.pnPixPat;
  s.bkPixPat = port.bkPixPat;
  s.fillPixPat = port.fillPixPat;
  s.txFont = port.txFont;
  s.txSize = port.txSize;
  s.txMode = port.txMode;
  s.txFace = port.txFace;
  s.spExtra = port.spExtra;
  return s;
}

void DrawVerb(const PicOp& op, const Rect& r) {
  switch (op.kind) {
    case PicOp::kRect:
      switch (op.verb) {
        case kQDGrafVerbFrame:
          return FrameRect(&r);
        case kQDGrafVerbPaint:
          return PaintRect(&r);
        case kQDGrafVerbErase:
          return EraseRect(&r);
        case kQDGrafVerbInvert:
          return InvertRect(&r);
        default:
          return FillCRect(&r, nullptr);
      }
    case PicOp::kOval:
      switch (op.verb) {
        case kQDGrafVerbFrame:
          return FrameOval(&r);
        case kQDGrafVerbPaint:
          return PaintOval(&r);
        case kQDGrafVerbErase:
          return EraseOval(&r);
        case kQDGrafVerbInvert:
          return InvertOval(&r);
        default:
          return FillOval(&r, nullptr);
      }
    case PicOp::kRRect:
      switch (op.verb) {
        case kQDGrafVerbFrame:
          return FrameRoundRect(&r, op.a, op.b);
        case kQDGrafVerbPaint:
          return PaintRoundRect(&r, op.a, op.b);
        case kQDGrafVerbErase:
          return EraseRoundRect(&r, op.a, op.b);
        case kQDGrafVerbInvert:
          return InvertRoundRect(&r, op.a, op.b);
        default:
          return FillRoundRect(&r, op.a, op.b, nullptr);
      }
    case PicOp::kArc:
      switch (op.verb) {
        case kQDGrafVerbFrame:
          return FrameArc(&r, op.a, op.b);
        case kQDGrafVerbPaint:
          return PaintArc(&r, op.a, op.b);
        case kQDGrafVerbErase:
          return EraseArc(&r, op.a, op.b);
        case kQDGrafVerbInvert:
          return InvertArc(&r, op.a, op.b);
        default:
          return FillArc(&r, op.a, op.b, nullptr);
      }
    default:
      return;
  }
}

std::map<int16_t, std::unique_ptr<Picture>>& PictureCache() {
  static std::map<int16_t, std::unique_ptr<Picture>> cache;
  return cache;
}

}  // namespace

std::shared_ptr<const PicBits> CopyPicBits(const PixMap& src) {
  auto bits = std::make_shared<PicBits>();
  bits->pixMap = src;
  int32_t height = src.bounds.bottom - src.bounds.top;
  size_t size = size_t(src.rowBytes & 0x7FFF) * size_t(std::max(height, 0));
  if (src.baseAddr && size) bits->pixels.assign(src.baseAddr, src.baseAddr + size);
  bits->pixMap.baseAddr = bits->pixels.empty() ? nullptr : bits->pixels.data();
  if (src.pmTable) {
    bits->table = *src.pmTable;
    bits->pixMap.pmTable = &bits->table;
  }
  return bits;
}

void RecordPicOp(GrafPort& port, PicOp&& op) {
  Picture* pic = port.picSave;
  if (!pic) return;
  PicState now = StateOf(port);
  if (!pic->ops.empty() && pic->ops.back().state && SameState(*pic->ops.back().state, now))
    op.state = pic->ops.back().state;
  else
    op.state = std::make_shared<const PicState>(std::move(now));
  pic->ops.push_back(std::move(op));
}

PicHandle OpenPicture(const Rect* frame) {
  GrafPort& port = CurrentPort();
  auto* pic = new Picture();
  if (frame) pic->picFrame = *frame;
  port.picSave = pic;
  HidePen();
  return pic;
}

void ClosePicture() {
  GrafPort& port = CurrentPort();
  if (!port.picSave) return;
  port.picSave = nullptr;
  ShowPen();
}

void KillPicture(PicHandle pic) {
  if (!pic || pic->isResource) return;
  GrafPort& port = CurrentPort();
  if (port.picSave == pic) ClosePicture();
  delete pic;
}

void DrawPicture(PicHandle pic, const Rect* dst) {
  if (!pic || !dst) return;
  GrafPort& port = CurrentPort();
  FrameMap m(pic->picFrame, *dst);
  PicState saved = StateOf(port);
  QDLongPoint pen = port.pnLoc;
  for (const PicOp& op : pic->ops) {
    if (op.state) ApplyState(port, *op.state, m);
    switch (op.kind) {
      case PicOp::kLine: {
        QDLongPoint a = m.Map(op.from), b = m.Map(op.to);
        MoveTo(a.h, a.v);
        LineTo(b.h, b.v);
        break;
      }
      case PicOp::kRect:
      case PicOp::kOval:
      case PicOp::kRRect:
      case PicOp::kArc: {
        PicOp mapped = op;
        if (op.kind == PicOp::kRRect) {
          mapped.a = m.SizeX(op.a);
          mapped.b = m.SizeY(op.b);
        }
        DrawVerb(mapped, m.Map(op.rect));
        break;
      }
      case PicOp::kPoly: {
        MacPolygon poly;
        for (const QDLongPoint& p : op.points) poly.points.push_back(m.Map(p));
        switch (op.verb) {
          case kQDGrafVerbFrame:
            FramePoly(&poly);
            break;
          case kQDGrafVerbPaint:
            PaintPoly(&poly);
            break;
          case kQDGrafVerbErase:
            ErasePoly(&poly);
            break;
          case kQDGrafVerbInvert:
            InvertPoly(&poly);
            break;
          default:
            FillPoly(&poly, nullptr);
            break;
        }
        break;
      }
      case PicOp::kRgn: {
        MacRegion r = m.Map(op.region);
        switch (op.verb) {
          case kQDGrafVerbFrame:
            FrameRgn(&r);
            break;
          case kQDGrafVerbPaint:
            PaintRgn(&r);
            break;
          case kQDGrafVerbErase:
            EraseRgn(&r);
            break;
          case kQDGrafVerbInvert:
            InvertRgn(&r);
            break;
          default:
            FillCRgn(&r, nullptr);
            break;
        }
        break;
      }
      case PicOp::kText: {
        QDLongPoint a = m.Map(op.from);
        MoveTo(a.h, a.v);
        if (op.utf8)
          DrawUTF8TextAt(op.bytes.data(), op.bytes.size(), a.h, a.v);
        else
          DrawText(op.bytes.data(), 0, int16_t(std::min<size_t>(op.bytes.size(), 32767)));
        break;
      }
      case PicOp::kBits:
        if (op.bits) {
          Rect d = m.Map(op.dstRect);
          MacRegion mask = op.hasMask ? m.Map(op.region) : MacRegion();
          CopyBits(&op.bits->pixMap, &port.portPixMap, &op.srcRect, &d, op.mode, op.hasMask ? &mask : nullptr);
        }
        break;
      case PicOp::kComment:
        PicComment(op.a, int16_t(op.bytes.size()), op.bytes.data());
        break;
    }
  }
  ApplyState(port, saved, FrameMap(Rect{0, 0, 1, 1}, Rect{0, 0, 1, 1}));
  port.pnLoc = pen;
}

Rect* QDGetPictureBounds(PicHandle pic, Rect* bounds) {
  if (bounds) *bounds = pic ? pic->picFrame : Rect{};
  return bounds;
}

void StdComment(int16_t kind, int16_t dataSize, const void* data) {
  GrafPort& port = CurrentPort();
  if (!port.picSave) return;
  PicOp op;
  op.kind = PicOp::kComment;
  op.a = kind;
  if (data && dataSize > 0) op.bytes.assign(static_cast<const char*>(data), size_t(dataSize));
  RecordPicOp(port, std::move(op));
}

void PicComment(int16_t kind, int16_t dataSize, const void* data) {
  GrafPort& port = CurrentPort();
  if (port.grafProcs && port.grafProcs->commentProc)
    port.grafProcs->commentProc(kind, dataSize, data);
  else
    StdComment(kind, dataSize, data);
}

PicHandle GetPicture(int16_t id) {
  auto& cache = PictureCache();
  auto it = cache.find(id);
  if (it != cache.end()) return it->second.get();
  vx::ARGBImage image;
  std::string path = (vx::ApplicationDataDir() / "pictures" / (std::to_string(id) + ".png")).string();
  if (!vx::ReadPNGImage(path, image, nullptr, 8191, 32767)) return nullptr;
  auto pic = std::make_unique<Picture>();
  pic->isResource = true;
  pic->picFrame = Rect{0, 0, int16_t(image.height), int16_t(image.width)};
  PixMap pm;
  pm.baseAddr = image.pixels.data();
  pm.rowBytes = int16_t((image.width * 4) | 0x8000);
  pm.bounds = pic->picFrame;
  pm.pixelType = 16;
  pm.pixelSize = 32;
  pm.cmpCount = 3;
  pm.cmpSize = 8;
  pm.pixelFormat = k32ARGBPixelFormat;
  PicOp op;
  op.kind = PicOp::kBits;
  op.bits = CopyPicBits(pm);
  op.srcRect = op.dstRect = pic->picFrame;
  op.mode = srcCopy;
  op.state = std::make_shared<const PicState>();
  pic->ops.push_back(std::move(op));
  PicHandle handle = pic.get();
  cache[id] = std::move(pic);
  return handle;
}

void ResetPictureResources() { PictureCache().clear(); }

OSErr GetPictInfo(PicHandle pic, PictInfo* info, int16_t, int16_t, int16_t, int16_t) {
  if (!pic || !info) return paramErr;
  *info = PictInfo();
  info->sourceRect = pic->picFrame;
  for (const PicOp& op : pic->ops) {
    switch (op.kind) {
      case PicOp::kLine:
        ++info->lineCount;
        break;
      case PicOp::kRect:
        ++info->rectCount;
        break;
      case PicOp::kRRect:
        ++info->rRectCount;
        break;
      case PicOp::kOval:
        ++info->ovalCount;
        break;
      case PicOp::kArc:
        ++info->arcCount;
        break;
      case PicOp::kPoly:
        ++info->polyCount;
        break;
      case PicOp::kRgn:
        ++info->regionCount;
        break;
      case PicOp::kText:
        ++info->textCount;
        break;
      case PicOp::kBits:
        if (op.bits) {
          if (op.bits->pixMap.rowBytes & 0x8000)
            ++info->pixMapCount;
          else
            ++info->bitMapCount;
          info->depth = std::max(info->depth, op.bits->pixMap.pixelSize);
        }
        break;
      case PicOp::kComment:
        ++info->commentCount;
        break;
    }
  }
  return noErr;
}

void SetStdCProcs(CQDProcs* procs) {
  if (!procs) return;
  procs->textProc = StdText;
  procs->lineProc = StdLine;
  procs->rectProc = StdRect;
  procs->rRectProc = StdRRect;
  procs->ovalProc = StdOval;
  procs->arcProc = StdArc;
  procs->polyProc = StdPoly;
  procs->rgnProc = StdRgn;
  procs->bitsProc = StdBits;
  procs->commentProc = StdComment;
  procs->txMeasProc = StdTxMeas;
  procs->newProc1 = nullptr;
}

void SetPortGrafProcs(CGrafPtr port, CQDProcs* procs) {
  if (port) port->grafProcs = procs;
}

CQDProcs* GetPortGrafProcs(CGrafPtr port) { return port ? port->grafProcs : nullptr; }
