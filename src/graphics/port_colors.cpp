/*
 * Converts the current QuickDraw port's foreground and background colours to and from single
 * colour words, and puts the port back to plain black on white with a normal pen.
 */
#include "graphics/port_colors.h"

#include "platform/qd/port.h"

namespace {

// The shift keeps each high byte, so a byte widened by 257 comes back exact: 0x80 becomes 0x8080
// and then 0x80 again.
COLORWORD WordOf(const RGBColor& c) { return RGB(uint8_t(c.red >> 8), uint8_t(c.green >> 8), uint8_t(c.blue >> 8)); }

}  // namespace

void GetForeColorWord(COLORWORD& word) {
  RGBColor c;
  GetForeColor(&c);
  word = WordOf(c);
}

void GetBackColorWord(COLORWORD& word) {
  RGBColor c;
  GetBackColor(&c);
  word = WordOf(c);
}

void SetForeColorWord(COLORWORD word, bool raw) {
  RGBColor c;
  ColorToRGBColor(word, c, raw);
  RGBForeColor(&c);
}

void SetBackColorWord(COLORWORD word, bool raw) {
  RGBColor c;
  ColorToRGBColor(word, c, raw);
  RGBBackColor(&c);
}

void ResetPortColors() {
  ForeColor(33);
  BackColor(30);
  PenNormal();
  SetBackgroundWhite();
}

void SetBackgroundWhite() {
  // The white pattern is fetched once and kept.
  static const Pattern white = [] {
    Pattern p;
    GetQDGlobalsWhite(&p);
    return p;
  }();
  BackPat(&white);
}
