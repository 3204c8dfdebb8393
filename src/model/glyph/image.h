// The program's one-bit bitmap and its run-length packed form. Row 0 is the
// top row; pixel x of a row is bit 0x80 >> (x & 7) of byte x >> 3; rows are
// padded to whole 16-bit words. In a glyph's background image a 0 bit is ink.
#pragma once

#include <cstdint>

class IMAGE {
 public:
  int32_t own = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t rowBytes = 0;
  int32_t size = 0;
  uint8_t* pixels = nullptr;

  IMAGE() = default;
  IMAGE(const IMAGE& other) { other.Copy(*this); }
  IMAGE& operator=(const IMAGE& src);
  virtual ~IMAGE() { Free(); }

  virtual void Init();
  virtual void Free();
  virtual int SetSize(int w, int h);
  virtual void Create(int w, int h, uint8_t* block, int ownBlock);
  // Throws the integer 2005 when the block cannot be allocated.
  virtual void Allocate(int w, int h);
  virtual void Copy(IMAGE& dest) const;
  virtual void MoveTo(IMAGE& dest);
  virtual int GetPixel(int x, int y) const;
  virtual void SetPixel(int x, int y, int on);

  bool HasContent() const { return width != 0 && height != 0 && pixels != nullptr; }
  void Clear(int value);
  void Invert();
  void GetInkBounds(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const;
  void HLine(int x1, int y, int x2, int value);
};

class PACKEDIMAGE {
 public:
  uint8_t own = 0;
  uint8_t* data = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t packedSize = 0;

  PACKEDIMAGE() = default;
  explicit PACKEDIMAGE(const IMAGE& image) { Pack(image); }
  PACKEDIMAGE(const PACKEDIMAGE&) = delete;
  PACKEDIMAGE& operator=(const PACKEDIMAGE&) = delete;
  virtual ~PACKEDIMAGE();

  // Refers to packed bytes held by the caller (not owned).
  virtual void Attach(int w, int h, uint8_t* bytes, int n);
  void Pack(const IMAGE& image);
  void Unpack(IMAGE& image) const;
};

void RowAnd(uint8_t* dst, const uint8_t* src, int n);
void RowOr(uint8_t* dst, const uint8_t* src, int n);
void RowXor(uint8_t* dst, const uint8_t* src, int n);
