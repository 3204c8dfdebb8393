// Outlines written as short texts for the contour-structure tests:
// "M x y" move (m: open contour), "L x y" line, "C x1 y1 x2 y2 x y" curve,
// "Q x y" off-curve node; a '*' after the letter marks the node selected
// and a '~' marks it smooth. Every layer gets the same points.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <string>

#include "model/glyph/glyph.h"

inline void ReadOutline(CONTOUR& c, const std::string& text) {
  std::istringstream in(text);
  std::string op;
  const int L = c.layers;
  while (in >> op) {
    uint16_t header = 0;
    int points = 1;
    switch (op[0]) {
      case 'M':
        header = nMOVE;
        break;
      case 'm':
        header = nMOVE | nOPEN;
        break;
      case 'L':
        header = nLINE;
        break;
      case 'Q':
        header = nOFF;
        break;
      case 'C':
        header = nCURVE;
        points = 3;
        break;
      default:
        return;
    }
    for (char ch : op.substr(1)) {
      if (ch == '*') header |= nSELECTED;
      if (ch == '~') header |= nSMOOTH;
    }
    int v[6] = {};
    for (int k = 0; k < points * 2; ++k) in >> v[k];
    NODE n;
    NODE::Init(&n, L, header);
    for (int l = 0; l < L; ++l) {
      if (points == 1) {
        n.SetXY(0, l, L, v[0], v[1]);
      } else {
        n.SetXY(1, l, L, v[0], v[1]);
        n.SetXY(2, l, L, v[2], v[3]);
        n.SetXY(0, l, L, v[4], v[5]);
      }
    }
    c.AppendNode(&n);
  }
}

// The outline of one layer in the same notation (selection and smoothness
// marks only when asked for).
inline std::string WriteOutline(const CONTOUR& c, int layer = 0, bool marks = false) {
  std::ostringstream out;
  const int L = c.layers;
  for (int i = 0; i < c.nodeCount; ++i) {
    const NODE* n = c.GetNode(i);
    if (i) out << ' ';
    switch (n->Type()) {
      case nMOVE:
        out << ((n->header & nOPEN) ? 'm' : 'M');
        break;
      case nLINE:
        out << 'L';
        break;
      case nOFF:
        out << 'Q';
        break;
      case nCURVE:
        out << 'C';
        break;
      default:
        out << '?';
        break;
    }
    if (marks && n->IsSelected()) out << '*';
    if (marks && (n->header & nSMOOTH)) out << '~';
    if (n->Type() == nCURVE)
      out << ' ' << n->X(1, layer, L) << ' ' << n->Y(1, layer, L) << ' ' << n->X(2, layer, L) << ' '
          << n->Y(2, layer, L);
    out << ' ' << n->X(0, layer, L) << ' ' << n->Y(0, layer, L);
  }
  return out.str();
}

inline GLYPH* GlyphFromText(const std::string& text, int layers = 1) {
  auto* g = new GLYPH(layers);
  ReadOutline(*g, text);
  return g;
}

// A glyph of as many layers as texts, layer l read from texts[l]; the texts
// must describe the same node structure.
inline GLYPH* MakeLayeredGlyph(std::initializer_list<std::string> texts) {
  const int L = int(texts.size());
  auto* g = new GLYPH(L);
  int l = 0;
  for (const std::string& text : texts) {
    CONTOUR one(1);
    ReadOutline(one, text);
    if (l == 0) {
      for (int k = 0; k < one.nodeCount; ++k) {
        NODE n;
        NODE::Init(&n, L, one.GetNode(k)->header);
        g->AppendNode(&n);
      }
    }
    for (int k = 0; k < one.nodeCount && k < g->nodeCount; ++k) {
      const NODE* s = one.GetNode(k);
      for (int p = 0; p < s->PointCount(); ++p) g->GetNode(k)->SetXY(p, l, L, s->X(p, 0, 1), s->Y(p, 0, 1));
    }
    ++l;
  }
  return g;
}

// Each node of a one-layer outline as its header (hexadecimal) and its
// first point: "11 20,0 1 300,0 23 160,600".
inline std::string NodeHeaders(const CONTOUR* c) {
  std::string out;
  for (int i = 0; c && i < c->GetNodeCount(); ++i) {
    const NODE* n = c->GetNode(i);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%x %d,%d", out.empty() ? "" : " ", n->header, n->X(0, 0, c->layers),
                  n->Y(0, 0, c->layers));
    out += buf;
  }
  return out;
}
