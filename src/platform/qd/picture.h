// Pictures: drawing recorded from the port's calls between OpenPicture and
// ClosePicture and replayed, scaled from the picture's frame to any
// rectangle, by DrawPicture. A picture resource of the application is a PNG
// file (data/pictures/<id>.png) held as a picture of one image.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/qd/qd_procs.h"

// The port settings a recorded call was made with.
struct PicState {
  RGBColor fore;
  RGBColor back{0xFFFF, 0xFFFF, 0xFFFF};
  Point pnSize{1, 1};
  int16_t pnMode = patCopy;
  PixPat pnPixPat;
  PixPat bkPixPat;
  PixPat fillPixPat;
  int16_t txFont = 0;
  int16_t txSize = 0;
  int16_t txMode = srcOr;
  Style txFace = normal;
  Fixed spExtra = 0;
};

// Pixels kept by a picture: a copy of the source of a CopyBits.
struct PicBits {
  PixMap pixMap;
  std::vector<uint8_t> pixels;
  ColorTable table;
};

struct PicOp {
  enum Kind { kLine, kRect, kRRect, kOval, kArc, kPoly, kRgn, kText, kBits, kComment };
  Kind kind = kLine;
  GrafVerb verb = kQDGrafVerbFrame;
  std::shared_ptr<const PicState> state;
  QDLongPoint from, to;  // lines; text starts at `from`
  Rect rect;
  int16_t a = 0, b = 0;  // oval sizes, or start and arc angles
  std::vector<QDLongPoint> points;
  MacRegion region;  // regions; the mask of a CopyBits
  bool hasMask = false;
  std::string bytes;  // text, comment data
  bool utf8 = false;  // text in UTF-8 rather than the application encoding
  std::shared_ptr<const PicBits> bits;
  Rect srcRect, dstRect;
  int16_t mode = srcCopy;
};

struct Picture {
  Rect picFrame;
  std::vector<PicOp> ops;
  bool isResource = false;  // owned by the resource cache: KillPicture ignores it
};
using PicHandle = Picture*;

// Starts recording into a new picture in the current port; the port draws
// nothing until ClosePicture.
PicHandle OpenPicture(const Rect* frame);
void ClosePicture();
void KillPicture(PicHandle pic);
void DrawPicture(PicHandle pic, const Rect* dst);
Rect* QDGetPictureBounds(PicHandle pic, Rect* bounds);
void PicComment(int16_t kind, int16_t dataSize, const void* data);
// The picture resource `id`, or none. It stays in the resource cache.
PicHandle GetPicture(int16_t id);
void ResetPictureResources();

// What a picture holds (GetPictInfo).
struct PictInfo {
  int16_t version = 2;
  int32_t uniqueColors = 0;
  Fixed hRes = 0x00480000;
  Fixed vRes = 0x00480000;
  int16_t depth = 0;  // the deepest image
  Rect sourceRect;
  int32_t textCount = 0;
  int32_t lineCount = 0;
  int32_t rectCount = 0;
  int32_t rRectCount = 0;
  int32_t ovalCount = 0;
  int32_t arcCount = 0;
  int32_t polyCount = 0;
  int32_t regionCount = 0;
  int32_t bitMapCount = 0;
  int32_t pixMapCount = 0;
  int32_t commentCount = 0;
};
enum : int16_t { returnColorTable = 1, returnPalette = 2 };
OSErr GetPictInfo(PicHandle pic, PictInfo* info, int16_t verb, int16_t colorsRequested, int16_t colorPickMethod,
                  int16_t version);

// Used by the standard procedures: appends a call, with the port's current
// settings, to the port's open picture.
void RecordPicOp(GrafPort& port, PicOp&& op);
// Keeps a copy of a CopyBits source for a picture.
std::shared_ptr<const PicBits> CopyPicBits(const PixMap& src);
