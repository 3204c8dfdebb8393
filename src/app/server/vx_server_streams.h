// What the files of the partner requests share: counted strings, glyph
// records, unit scaling, and the operations of the glyph and document
// files, all over the bounded request cursor and the reply buffer.
#pragma once

#include <memory>
#include <string>

#include "app/server/vx_server_request.h"
#include "formats/sfnt/sfnt_bytes.h"

class FONT;
class GLYPH;

// A counted string: int32 length, then the bytes. A negative length or one
// past the request fails the cursor; bytes beyond `limit` are read and
// dropped.
std::string ReadCountedString(vx::SfntReader& r, int32_t limit);
void WriteCountedString(vx::SfntWriter& w, const std::string& text);

// A glyph record; null for a record without a glyph, for a damaged one
// (its bytes are still consumed) and when the request ends inside it or
// gives a layer count other than 1, 2, 4, 8 or 16 (the cursor fails then).
std::unique_ptr<GLYPH> ReadGlyphRecord(vx::SfntReader& r);
// The record of the glyph, or int16 0 for none.
void WriteGlyphRecord(vx::SfntWriter& w, const GLYPH* glyph);
// Scales every layer by `factor` about the origin (TrueType caches dropped).
void ScaleGlyph(GLYPH* glyph, double factor);
// The factor from a partner's units per em into the font's (0 or equal: none).
double ScaleIntoFont(const FONT& font, int32_t partnerUnits);

// The glyph operations (vx_server_glyphs.cpp).
void ReplaceGlyphOp(VXServerHost& host, vx::SfntReader& r, vx::SfntWriter& w);
void SendGlyphsOp(VXServerHost& host, vx::SfntReader& r, vx::SfntWriter& w);
void AddGlyphsAskingOp(VXServerHost& host, vx::SfntReader& r, vx::SfntWriter& w);
void GlyphSearchOp(VXServerHost& host, vx::SfntReader& r, vx::SfntWriter& w);
void UnicodeMapOp(VXServerHost& host, vx::SfntReader& r, vx::SfntWriter& w);
void RenderGlyphsOp(VXServerHost& host, vx::SfntReader& r, vx::SfntWriter& w);
void AddOrInsertGlyphsOp(VXServerHost& host, vx::SfntReader& r, vx::SfntWriter& w);
// The document operations (vx_server_documents.cpp).
void SendDocumentOp(VXServerHost& host, vx::SfntReader& r, vx::SfntWriter& w);
void ReceiveDocumentOp(VXServerHost& host, vx::SfntReader& r, vx::SfntWriter& w);
