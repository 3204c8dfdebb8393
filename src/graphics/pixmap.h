// CPixMap: the drawing layer's in-memory raster of depth 1, 2, 4, 8, 16 or
// 32 bits, carrying a QuickDraw pixel-format record so the same object can
// go to the platform's blitter and to our own pixel loops.
//
// Coordinates: "bounds coordinates" are those of the bounds rectangle (the
// pixel in row r, column c sits at (left + c, top + r)); the row-run calls
// take 0-based columns and rows. Reads outside a pixmap yield its empty (or
// the given fill) value and writes outside are dropped.
//
// Failures are thrown as integers: kErrAssert ('asrt') for bad sizes and
// buffers, kErrNilPointer ('nilP') for a missing pixel buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/color_word.h"
#include "platform/qd/picture.h"
#include "platform/qd_color.h"

inline constexpr int32_t kErrAssert = 0x61737274;      // 'asrt'
inline constexpr int32_t kErrNilPointer = 0x6E696C50;  // 'nilP'

class CInvColorTable;

// The darkness-threshold options of ConvertWithThreshold.
struct THRESHOLDOPTIONS {
  int32_t percent = 50;
  int32_t mode = 1;  // 1: darkness
  RGBColor reference;
};

class CPixMap {
 public:
  CPixMap();
  CPixMap(const Rect& bounds, int depth, CTabHandle table = nullptr, int rowBytes = 0, const void* data = nullptr,
          bool copy = true);
  // Takes over a pixel-format record as it is; memory it owns must come
  // from malloc (it is released with free).
  CPixMap(const PixMap& record, bool ownsData);
  // A copy; without copyPixels a view onto the source's pixels.
  CPixMap(const CPixMap& source, bool copyPixels);
  // A cleared pixmap of the source's format over its bounds (or over part,
  // when given and usePart is set) with the source's pixels at the same
  // coordinates.
  CPixMap(const CPixMap& source, const Rect* part, bool usePart);
  CPixMap(const CPixMap&) = delete;
  CPixMap& operator=(const CPixMap&) = delete;
  virtual ~CPixMap();

  virtual int GetWidth() const { return m_pixMap.bounds.right - m_pixMap.bounds.left; }
  virtual int GetHeight() const { return m_pixMap.bounds.bottom - m_pixMap.bounds.top; }
  virtual Rect GetBounds() const { return m_pixMap.bounds; }
  virtual bool IsEmpty() const;

  int GetPixelCount() const { return GetWidth() * GetHeight(); }
  int GetDepth() const { return m_pixMap.pixelSize; }
  int GetRowBytes() const { return m_pixMap.rowBytes & 0x7FFF; }
  int ComputeRowBytes() const;
  size_t GetDataSize() const;
  uint8_t* GetBaseAddress() const { return m_pixMap.baseAddr; }
  uint8_t* GetRowAddress(int row) const;
  uint8_t* GetRowAddressAt(int v) const { return GetRowAddress(v - m_pixMap.bounds.top); }
  const PixMap& GetPixMapRecord() const { return m_pixMap; }
  bool IsMask() const { return m_isMask; }
  bool HasAlpha() const { return m_hasAlpha; }
  bool OwnsData() const { return m_ownsData; }
  COLORWORD GetForeColor() const { return m_foreColor; }
  COLORWORD GetBackColor() const { return m_backColor; }

  uint32_t GetEmptyValue() const;
  CTabHandle GetColorTable() const;

  // Single pixels, raw values of the depth, bounds coordinates.
  uint32_t GetPixel(int h, int v) const;
  void SetPixel(int h, int v, uint32_t value);
  uint32_t GetPixelValue(int h, int v) const;
  void SetPixelValue(int h, int v, uint32_t value);

  // Row runs, 0-based column and row.
  void ReadRow(int col, int row, int count, uint32_t* values, uint32_t fill) const;
  void WriteRow(int col, int row, int count, const uint32_t* values);
  void ReadRowBytes(int col, int row, int count, uint8_t* bytes) const;
  void WriteRowBytes(int col, int row, int count, const uint8_t* bytes);
  bool ReadMaskRow(int col, int row, int count, uint8_t* bytes, bool invert) const;

  // Closed spans in bounds coordinates.
  void FillRowSpan(int ha, int hb, int v, uint32_t value);
  void FillColumnSpan(int va, int vb, int h, uint32_t value);

  int CountRowContent(int ha, int hb, int v, bool alphaTest) const;
  int CountColumnContent(int va, int vb, int h, bool alphaTest) const;
  bool GetContentBounds(Rect& r, bool fromBounds) const;

  void Clear();
  void FreeData();
  void SetData(size_t size, const void* data, bool copy);
  void CopyDataTo(size_t size, void* buffer, int rowBytes) const;
  void OffsetBounds(int dh, int dv);
  void FlipHorizontal();
  void FlipVertical();
  void Resize(const Rect& bounds, int rowBytes, bool keepContents);

  // Colour words (0-based column and row).
  void ReadColors(int col, int row, int count, COLORWORD* words) const;
  void WriteColors(int col, int row, int count, const COLORWORD* words);
  void ReadColorRect(int col, int row, int width, int height, COLORWORD* words) const;
  bool IsBlackAndWhite() const;
  void MakeOpaque(bool onlyWhenAllTransparent);
  // The inverse table of this pixmap's colour table (depths 2 to 8), found
  // in the global store on first use.
  CInvColorTable* GetInvTable() const;

  // Copying between pixmaps of any depths (members of the destination).
  void CopyRect(const Rect& destRect, int dh, int dv, const CPixMap& source, const CPixMap* mask = nullptr,
                uint8_t mode = 0);
  void CopyRectClipped(const CPixMap& source, const Rect& sourceRect, const Rect& destRect,
                       const CPixMap* mask = nullptr, uint8_t mode = 0);
  void CopyFrom(const CPixMap& source, int dh, int dv);
  // Member of the source: fills a 1-bit destination by darkness.
  void ConvertWithThreshold(CPixMap& destination, const THRESHOLDOPTIONS& options) const;
  void Invert();

  // Draws an 8-bit alpha channel into the current port as a blend of two
  // colour words (colour0 where the value is 0, colour255 where 255).
  void DrawComposited(const Rect& srcRect, const Rect& dstRect, COLORWORD colour0, COLORWORD colour255) const;
  // A picture of the whole pixmap (32-bit pixels flattened over white by
  // their alpha); the caller disposes of it. None when no world can be made.
  PicHandle MakePicture() const;

  // Lays source over a 32-bit destination by the source's alpha; answers
  // the rectangle filled (target ∩ destination bounds ∩ area).
  static Rect DrawZoomedInto(const CPixMap& source, CPixMap& destination, Point origin, int zoom, const Rect& area,
                             const Rect& target, const void* tile);

 protected:
  void Initialize(const Rect& bounds, int depth, CTabHandle table, int rowBytes, const void* data, bool copy);
  void SetFormat(int depth, CTabHandle table);
  void SetDefaultColors();
  void AllocateCleared();

  COLORWORD m_foreColor = 0;
  COLORWORD m_backColor = 0;
  bool m_isMask = false;
  bool m_hasAlpha = false;
  mutable CInvColorTable* m_invTable = nullptr;
  uint32_t m_reserved = 0;
  PixMap m_pixMap;
  bool m_ownsData = false;
};

// An 8-bit coverage mask (0 transparent, 255 opaque) over the shared grey table.
class CAlphaChannel : public CPixMap {
 public:
  CAlphaChannel(const Rect& bounds, int rowBytes = 0, const void* data = nullptr, bool copy = true,
                bool invert = false);
};

// An image loaded from the application's data folder ("images/<name>.png").
// Its pixel record stays empty; the decoded picture is kept as the image.
class CPixMapImage : public CPixMap {
 public:
  explicit CPixMapImage(const char* resourceName);
  int GetWidth() const override { return m_imageRect.right - m_imageRect.left; }
  int GetHeight() const override { return m_imageRect.bottom - m_imageRect.top; }
  Rect GetBounds() const override { return m_imageRect; }
  bool IsEmpty() const override { return !m_image; }
  // The decoded picture as a 32-bit pixmap, or null.
  const CPixMap* GetImage() const { return m_image.get(); }

 private:
  std::unique_ptr<CPixMap> m_image;
  Rect m_imageRect;
};

// Returns the previous row-alignment class (0..4: rows of whole bytes, 16-,
// 32-, 64- or 128-bit words).
int SetRowAlignment(int alignClass);
int MaxPixMapWidth(int depth);
void ClearPixelBuffer(size_t size, int depth, void* buffer);
// The shared grey table of alpha channels: entry i is grey 255 - i.
CTabHandle MakeGrayRampTable();
// Fills the table cache that indexed pixmaps share with the standard colour
// tables (ids 160 + depth and 192 + depth) of depths 1, 2, 4 and 8. The
// tables come with the platform, so none is ever missing; tables already in
// the cache stay, since pixmaps point at them.
void LoadStandardColorTables();
