// LExtGWorld: a pixmap whose pixels live in a QuickDraw offscreen world, so
// that QuickDraw draws into the same pixels the pixmap operations read. Made
// from a rectangle, a depth and a colour table, or from a picture, whose
// images choose the world's depth.
#pragma once

#include <memory>

#include "graphics/pixmap.h"
#include "platform/qd/picture.h"

class LExtGWorld : public CPixMap {
 public:
  // Throws a QuickDraw status (int16_t) or 'nilP' (int32_t) when the world
  // cannot be made; the previously current world is current again either way.
  LExtGWorld(const Rect& bounds, int16_t depth, CTabHandle table);
  LExtGWorld(PicHandle picture, int16_t depth, CTabHandle table);
  ~LExtGWorld() override;

  void CreateWorld(const Rect& bounds, int16_t depth, CTabHandle table);
  void AttachPixMap();
  // Makes the world current with the pixmap's colours; false without a world.
  bool MakeCurrent();
  bool BeginDrawing();
  void EndDrawing();
  GWorldPtr GetWorld() const { return m_world; }

  PixPatHandle m_penPattern = nullptr;  // not owned
  int16_t m_penHeight = 1;
  int16_t m_penWidth = 1;

 private:
  GWorldPtr m_world = nullptr;
  CGrafPtr m_savedPort = nullptr;
  GDHandle m_savedDevice = nullptr;
};

// What the picture analysis captured last (for tests): the depth of the
// images and their colours.
struct PictureAnalysis {
  int32_t depth = 0;
  int16_t count = 0;
  RGBColor colours[258];
};
const PictureAnalysis& LastPictureAnalysis();

// The picture resource drawn into a new pixmap of the depth (callers pass
// 32), or null when there is no such picture.
std::unique_ptr<CPixMap> LoadPictureToPixMap(int16_t pictureId, int16_t depth);
