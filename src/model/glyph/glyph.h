// One glyph of a font: the packed outline of its master layers (the CONTOUR
// part) and everything the glyph owns: name and Unicode values, per-layer
// metrics, hints, links, guides, components, anchors, kerning pairs, the
// mask layer, the background image, bitmap strikes, TrueType data, notes
// and custom data.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/exarray.h"
#include "base/rect.h"
#include "base/weight_vector.h"
#include "framework/settings/options_fwd.h"
#include "model/glyph/glyph_hints.h"
#include "model/glyph/image.h"
#include "model/glyph/kern_right_list.h"
#include "model/glyph/ot_glyph_data.h"
#include "model/glyph/seac_data.h"
#include "model/outline/contour.h"

class DRAWPARAMS;
struct OUTLINEPIECE;

// The exact positions of an outline's points where the file it was read
// from gives them with fractions (a CFF charstring's 16.16 values): each
// point of each node in order, x then y, in 1/65536 units, beside the key
// of the whole-unit outline they belong to. Never changed once made, so
// copies of a glyph share them.
struct EXACTPOINTS {
  uint64_t key = 0;
  std::vector<int32_t> xy;
};

// The exact edges of a glyph's stem hints where the file it was read from
// gives them with fractions (a CFF charstring's 16.16 stem operands): for
// each hint of each kind, in order, its position and width in 1/65536
// units, beside the whole-unit hints they round to (each edge rounded once).
// Never changed once made, so copies of a glyph share them.
struct EXACTSTEMS {
  std::vector<SHINT> rounded[2];  // kind 1 (horizontal stems), kind 2
  std::vector<int32_t> exact[2];  // position, width of each, in order
};

// A note placed at a point: one position per layer and a heap text.
struct POINTNOTE {
  int32_t positions[16][2];
  char* text;

  void Reset();
  void Free();                          // frees the text
  void CopyFrom(const POINTNOTE& src);  // positions and a copy of the text
};

// The point record of the cached TrueType outline.
struct TTpoint {
  uint8_t flag = 255;
  int16_t x = 32767;
  int16_t y = 32767;
};

// Cached TrueType outline data of a glyph.
struct GLYPHTTDATA {
  uint16_t advanceWidth = 0;
  int16_t lsb = 0;
  uint16_t advanceHeight = 0;
  int16_t tsb = 0;
  uint8_t y_pels = 1;
  int16_t bbox[4] = {32767, 32767, -32767, -32767};
  int16_t contourCount = 0;
  uint16_t* endPoints = nullptr;
  int16_t pointCount = 0;
  TTpoint* points = nullptr;
  int16_t instructionCount = 0;
  uint8_t* instructions = nullptr;
  uint8_t hdmxCount = 0;
  uint8_t* hdmx = nullptr;

  GLYPHTTDATA() = default;
  GLYPHTTDATA(const GLYPHTTDATA& src);
  GLYPHTTDATA& operator=(const GLYPHTTDATA&) = delete;
  ~GLYPHTTDATA();
  void SetHdmx(const uint8_t* bytes, int n);
};

// One bitmap strike of a glyph; the record owns its image.
struct GLYPHBITMAP {
  uint16_t ppem;
  int16_t xOffset;
  int16_t yOffset;
  IMAGE* image;
  uint16_t advance;
  uint16_t value5;
};

struct NODE_DRAG;
class DRAWPARAMS;

class GLYPH : public CONTOUR {
 public:
  // Flags word bits.
  enum : uint32_t {
    gfUserMask = 0x0000FFFF,
    // Read as an hstem3 (vstem3) or as a counter mask of three stems in
    // that pattern: with the Type 1 writer's option for the direction
    // (gfWriterOption2 horizontal, gfWriterOption1 vertical) the three
    // are written as one stem3 operator, and their overlaps are no conflict.
    gfHStem3Read = 0x01000000,
    gfVStem3Read = 0x00800000,
    gfMaskCompared = 0x04000000,  // with gfMaskChecked: equal to the mask
    gfMaskChecked = 0x08000000,
    gfHintConflict = 0x10000000,
    gfHintReplace = 0x20000000,
    gfWriterOption1 = 0x40000000,
    gfWriterOption2 = 0x80000000,
    gfNew = 0xC0000004,
  };
  static constexpr int16_t kMaskMetricsUnset = -32000;  // 0x8300

  char nameBuffer[16];
  char* name;
  uint32_t unicode;
  uint32_t* unicodes;
  int32_t nameMatchesUnicode;
  int16_t inlineMetrics[2];
  int16_t inlineVsb;
  int32_t modified;
  char* note;
  EXARRAY<POINTNOTE> pointNotes;
  char* customdict;
  int16_t (*metrics)[2];
  int16_t* vsb;
  GLYPHHINTS* hints;
  GLYPHGUIDES* guides;
  EXARRAY<SEACDATA>* components;
  OTGLYPHDATA* otdata;
  EXARRAY<int> keyClasses;
  void* problems;  // outline-check result list
  void (*changeCallback)(GLYPH*);
  IMAGE image;
  int16_t image_rect[4];
  WEIGHTVECTOR maskWeights;
  CONTOUR* mask;
  int16_t maskMetrics[16][2];
  uint32_t maskShown;
  // The shown mask brought its metrics into the glyph (the preference
  // "MaskMetrics" of whoever showed it) and takes them back when hidden.
  // Kept while the mask is hidden, so that a mask hidden for a moment
  // comes back as it was.
  uint32_t maskWithMetrics;
  CONTOUR* savedOutline;
  uint8_t* cellPixels;
  uint32_t cellBytes;
  uint16_t cellWidth;
  uint16_t cellHeight;
  int16_t cellRect[4];
  GLYPHTTDATA* ttdata;
  uint8_t* instructions;
  int32_t instructionLength;
  EXARRAY<GLYPHBITMAP> bitmaps;
  uint32_t flags;
  int32_t currentNode;
  uint16_t handle;
  int32_t secondNode;
  uint16_t secondKind;
  uint16_t secondValue;
  KERNRIGHTLIST kernRight;  // changed only through its operations (it keeps a lookup index)
  EXARRAY<short>* kernValues;
  uint16_t mark;
  int32_t customDataLength;
  uint8_t* customData;
  int32_t sketchLength;
  uint8_t* sketch;
  int32_t writerValue1;
  int32_t writerValue2;
  NODE_DRAG* drag;
  int16_t rpoint[2];
  // The key of the outline a glyph had when it was read, without hints,
  // from a PostScript outline font; 0 for every other glyph. Generation
  // writes such a glyph as read (it is not autohinted) while its outline
  // still has this key and it still has no hints: any change of the
  // outline, through whatever path, ends that. Not stored in native files.
  uint64_t unhintedReadKey;
  // The key of the outline a glyph had when it was read from a TrueType
  // font as the font holds it (not converted): its contours run as the
  // file's did, clockwise or not. Generation of a TrueType file writes them
  // so, unreversed, while the outline still has this key; 0 for every other
  // glyph.
  uint64_t trueTypeReadKey;
  // The fractional positions the glyph was read with (see EXACTPOINTS):
  // writers that hold fractions use them while the outline still has their
  // key; any change of the outline ends them. Null for nearly every glyph.
  std::shared_ptr<const EXACTPOINTS> exactPoints;
  // The fractional stem edges the glyph's hints were read with (see
  // EXACTSTEMS): writers that hold fractions use them while the hints are
  // still the ones they were read for. Null for nearly every glyph.
  std::shared_ptr<const EXACTSTEMS> exactStems;

  // Releases the parts whose types live with the glyph operations; set by
  // the code that creates them.
  static void (*freeProblemList)(void*);
  static void (*freeDragRecord)(NODE_DRAG*);
  // Lowers the drag record's node indices when nodes first .. first + count
  // - 1 are about to go (RemoveNodeRefs); set with the record.
  static void (*renumberDragRecord)(NODE_DRAG*, int first, int count);

  explicit GLYPH(int layers = 1);
  GLYPH(const GLYPH& source);
  GLYPH(const GLYPH& source, int layer, const WEIGHTVECTOR* weights);
  GLYPH& operator=(const GLYPH&) = delete;
  ~GLYPH() override;

  // A copy for writing the glyph out as an outline (decomposed, turned or
  // hinted while the font's own glyph stays as it is): the outline, name,
  // flags, metrics, hints and guides, the mask, the components unless
  // `withComponents` is false, the keys and the exact values it was read
  // with. Left out is what no outline writer reads: TrueType and OpenType
  // data, kerning, key classes, notes, custom data, sketch, background
  // image, bitmaps and the cell picture. Without `withNodes`, the copy has
  // the source's layer count but no nodes, for a caller that writes new
  // records made from the source's.
  static GLYPH* OutlineCopy(const GLYPH& source, bool withComponents = true, bool withNodes = true);

  using CONTOUR::Assign;
  virtual void CopyMetrics(const GLYPH* src);
  virtual void Assign(const GLYPH* src);
  // Copies the parts selected by the mask from a glyph of the same layer
  // count. The further arguments serve the component and side-bearing bits
  // (side bearings measured as MeasureExtremes measures).
  virtual void CopyParts(const GLYPH* src, uint32_t parts, int glyphIndex = -1,
                         const EXARRAY<GLYPH*>* destGlyphs = nullptr, const EXARRAY<GLYPH*>* srcGlyphs = nullptr,
                         int destHeight = 0, int srcHeight = 0, const OPTIONS& preferences = DefaultOptions());
  void Clear();

  // Content and state.
  bool Present(uint32_t mask) const;
  void InvalidateCaches();
  void ClearTrueTypeData();
  void ClearTrueTypeCaches();
  bool ClearImage();
  // The background image and its rectangle of the source (emptied when the
  // source has none).
  void CopyImage(const GLYPH* src);
  void ResetBoundsCache();
  void ClearBitmaps();
  void CopyBitmaps(const GLYPH* source);
  void SetModified(int value);
  void SetNote(const char* text);
  void SetCustomDict(const char* text);
  void SetCustomData(const uint8_t* bytes, int n);
  void SetInstructions(const uint8_t* bytes, int n);
  void ResetHandle();
  bool HasActiveHandle() const;
  void ClearInstructions();
  void ClearMask();
  // The mask layer with its weights and metrics of the source (deleted when
  // the source has none).
  void CopyMask(const GLYPH* src);
  void SaveOutline(int layer, const WEIGHTVECTOR* weights);
  void ClearSavedOutline();
  int CompareWithMask();
  uint32_t GetAdvance(int layer, const WEIGHTVECTOR* weights) const;
  void SetAdvance(int layer, int x, int y = 0);
  GLYPHHINTS* GetHints();    // created on demand
  GLYPHGUIDES* GetGuides();  // created on demand
  OTGLYPHDATA* GetOTData();  // created on demand
  int KerningPairCount() const { return kernRight.count; }
  int GetKerningValue(int pair, int layer, const WEIGHTVECTOR* weights) const;

  // Names and Unicode values.
  void SetName(const char* text, bool updateMatch);
  uint32_t GetUnicode(int i) const;
  int FindUnicode(uint32_t u) const;
  // updateMatch false leaves the name match to the caller's UpdateNameMatch.
  bool AddUnicode(uint32_t u, bool updateMatch = true);
  bool RemoveUnicodeAt(int i);
  bool SetUnicodeAt(uint32_t value, int i);
  int UnicodeCount() const;
  int UnicodeMatchesName() const { return nameMatchesUnicode; }
  void ResetUnicodes();
  void SetUnicodesFromNameTable();
  void CopyUnicodes(const GLYPH* source);
  void UpdateNameMatch();
  bool IsSmallCap() const;
  bool IsLowercase() const;
  bool IsUppercase() const;
  bool IsDigit() const;

  // Hints and links working on this glyph's outline.
  static bool HintToLink(HLINK& out, const GLYPH* glyph, const SHINT* hint, int kind, int layer);
  static void CollectHints(const GLYPHHINTS* hints, const GLYPH* glyph, SHINT* hbuf, SHINT* vbuf, int* hn, int* vn,
                           bool normalise);
  bool HasHintConflicts() const;
  // Whether the stems of a direction (1 horizontal, 2 vertical) are the
  // trio of a stem3 read from a font (see gfHStem3Read) that the Type 1
  // writer gives back as one operator.
  bool KeepsStem3(int kind) const;
  // Whether the glyph's replacement table names every stem (hints and
  // links) in some hint set. Such a table, read from a font or set by hand,
  // is kept even where its stems touch or overlap: building it again would
  // leave stems out.
  bool HasCompleteReplaceTable() const;
  void UpdateHintReplaceFlags();
  // The same with the answer of HasHintConflicts known.
  void UpdateHintReplaceFlags(bool conflicts);
  void BuildHintReplacement();
  // Marks a glyph just read from a PostScript outline font when it has an
  // outline of its own and no hints or links (see unhintedReadKey).
  void MarkReadWithoutHints();
  // Whether the glyph is still as it was read without hints: the outline
  // unchanged and no hints or links added since.
  bool UnhintedAsRead() const;
  // Marks a glyph just read from a TrueType font, its contours as the file
  // runs them (see trueTypeReadKey).
  void MarkReadFromTrueType();
  // Whether the glyph's outline is still the one read from a TrueType font.
  bool TrueTypeAsRead() const;
  // Keeps the exact positions of the glyph's points (x then y of each point
  // of each node, in 1/65536 units) for its present one-layer outline.
  // Nothing is kept, and false given, unless there is one pair per point,
  // each rounding to its point, and one at least has a fraction.
  bool SetExactPoints(std::vector<int32_t> xy);
  // The exact positions while the outline is still the one they were kept
  // for (null otherwise, and for a glyph without them).
  const int32_t* ExactPoints() const;
  // Lets go of exact positions that no longer fit the outline, and of exact
  // stems that no longer fit the hints.
  void DropStaleExactPoints();
  // Keeps the exact edges of the glyph's present one-layer hints (position
  // and width of each hint of the kind, in order, in 1/65536 units; h for
  // horizontal stems, v for vertical). Nothing is kept, and false given,
  // unless the glyph has no links, there is one pair per hint, each edge
  // rounding to its hint's, and one value at least has a fraction.
  bool SetExactStems(std::vector<int32_t> h, std::vector<int32_t> v);
  // The exact (position, width) pairs of the kind's hints while the hints
  // are still the ones they were kept for (null otherwise, and for a glyph
  // without them).
  const int32_t* ExactStems(int kind) const;
  // The exact positions by the whole-unit place they round to (x in the
  // high half of the key), for carrying them over a step that only
  // reorders the points (contours turned): a place that two different
  // exact positions share is left out. Empty without valid ones.
  std::vector<std::pair<uint32_t, std::pair<int32_t, int32_t>>> ExactPointsByPlace() const;
  // Keeps exact positions for the present outline from such a list (sorted
  // by place); a point whose place it lacks stays on whole units.
  void SetExactPointsByPlace(const std::vector<std::pair<uint32_t, std::pair<int32_t, int32_t>>>& places);
  // Replacement points set by hand (the hint-replacement tool).
  int InsertReplacementPoint(int node);
  void RemoveReplacementPoint(int record);

  // Mask exchange and layer operations of the glyph operations. A mask
  // shown (or made the outline for good) brings its metrics along when
  // withMetrics is 1, not when 0, and as when it was last shown when -1;
  // hiding it takes back what showing it brought.
  static void SwapMask(GLYPH* glyph, int permanent, int withMetrics = -1);
  GLYPH* DoubleLayers() const;
  GLYPH* ReduceLayers(int n, const int* pairs, double t) const;
  int SetMaskFromGlyph(const GLYPH* source, const WEIGHTVECTOR* weights, double scale);

  // ---- Geometry, kerning pairs, node references, components and node
  // editing (glyph_geometry.cpp, glyph_kerning.cpp, glyph_components.cpp,
  // node_editing.cpp).
  using PointFunction = uint32_t (*)(uint32_t point, const double* params, uint32_t reference);
  using CONTOUR::DeleteNode;
  using CONTOUR::GetBoundingBox;
  using CONTOUR::InsertNode;
  void GetBoundingBox(int layer, __RECT<short>* box, const EXARRAY<GLYPH*>* glyphs = nullptr, double slant = 0,
                      int flags = 0) const;
  // Boxes of outlines measured before, unslanted and with flags 1: glyph
  // g's at box[g * stride], and movesWithShift[g] set where that box is of
  // one layer and moves exactly with a shift of its points (no curve's
  // extremes solved, the outline opening with a move). A composite
  // measured with them takes such a box, shifted, for each component only
  // shifted; `movesWithShift` (may be null) tells whether this glyph's is
  // one such. `leftIsLeastX` (may be null) tells whether the box's left is
  // the least x of what the outline draws: a one-layer box of its own
  // points alone (no curve's extremes solved), of moves, lines and cubic
  // curves opening with a move and no contour of a lone move.
  struct MEASUREDBOXES {
    const __RECT<short>* box = nullptr;
    size_t stride = 1;
    const char* movesWithShift = nullptr;
  };
  void GetBoundingBox(int layer, __RECT<short>* box, const EXARRAY<GLYPH*>* glyphs, double slant, int flags,
                      const MEASUREDBOXES* measured, bool* movesWithShift, bool* leftIsLeastX = nullptr) const;
  void GetBlendedBoundingBox(const DRAWPARAMS* params, __RECT<short>* box, const EXARRAY<GLYPH*>* glyphs = nullptr,
                             double slant = 0, int flags = 0) const;
  __RECT<short> AccumulateComponentsBox(DRAWPARAMS* params, const EXARRAY<GLYPH*>* glyphs, double slant,
                                        int flags) const;
  void GetBoxWithComponents(const DRAWPARAMS* params, __RECT<short>* box, const EXARRAY<GLYPH*>* glyphs, double slant,
                            int flags) const;
  // Both measures count an open contour as closed (its closing segment
  // too), and leave it out altogether while the preferences'
  // EditNotFillOpen is set.
  int MeasureExtremes(int layer, int height, int* minX, int* maxX, const EXARRAY<GLYPH*>* glyphs = nullptr,
                      const OPTIONS& preferences = DefaultOptions()) const;
  void MeasureBand(int layer, __RECT<short>* box, const EXARRAY<GLYPH*>* glyphs, int height1, int height2, int flags,
                   const OPTIONS& preferences = DefaultOptions()) const;
  uint32_t PointOnSegment(int layer, const WEIGHTVECTOR* weights, int i, int pointNumber, double t,
                          double* normal = nullptr) const;
  int GetQuadraticSegment(LONGPOINT out[3], int i, int layer) const;
  void ApplyPointFunction(int layer, PointFunction f, const double* params, uint32_t reference, int flags);
  void Transform(int layer, double sx, double sy, uint32_t reference, int flags);
  void Skew(int layer, double kx, double ky, uint32_t reference, int flags);
  // Counter-clockwise rotation by the angle whose sine and cosine are given,
  // about the doubled reference point; the flags are those of Transform.
  void TransformRotate(int layer, double sine, double cosine, uint32_t reference, int flags);

  // A pair set to 0 is removed (or not made) when the preferences'
  // RemoveZeroKerning is set; readers keep what the file holds.
  void SetKerningPair(int right, int value, int layer, bool allLayers, const uint16_t* otherLayers,
                      const OPTIONS& preferences = DefaultOptions());
  // A pair with a right-hand glyph the glyph has no pair with yet, added
  // without looking for one: for readers that know each pair is new. The
  // other layers take `value` (allLayers), `otherLayers`, or 0.
  void AppendKerningPair(int right, int value, int layer, bool allLayers = false,
                         const uint16_t* otherLayers = nullptr);
  // n such pairs at once, each right-hand glyph new and not repeated: the
  // first layer takes the value, the others 0.
  void AppendKerningPairs(const int* rights, const int* values, int n);
  int FindKerningPair(int right) const;
  void RemoveKerningPair(int right);
  void RemoveZeroKerningPairs();
  void ClearKerning();
  void ClearKerningLayer(int layer);
  void Shift(int layer, uint32_t offset, uint16_t flags = 0, EXARRAY<GLYPH*>* fontGlyphs = nullptr,
             EXARRAY<int>* changed = nullptr);
  void RenumberNodeRefs(int first, int delta);
  void RemoveNodeRefs(DRAWPARAMS* invalidate, int first, int count);
  void DeleteContour(int contour);
  void ApplyNodeMap(const int* map);
  void ReverseAllContours();
  void RearrangeLayers(const int* order);
  static void InterpolateNoteLayers(POINTNOTE& note, int count, const int pairs[][2], double t);

  int AddComponent(DRAWPARAMS* params, int index, const EXARRAY<GLYPH*>* glyphs, const uint32_t* positions, int flags);
  void Decompose(const EXARRAY<GLYPH*>* glyphs, int flags);
  void DecomposeComponent(int component, const EXARRAY<GLYPH*>* glyphs);
  int UsesComponent(int index) const;
  int FindComponentsInRect(const DRAWPARAMS* params, const __RECT<short>& rect, EXARRAY<int>* out,
                           const EXARRAY<GLYPH*>* glyphs) const;
  int RemoveGlyphRangeRefs(int first, int last, const EXARRAY<GLYPH*>* glyphs, int flags);
  int RemapGlyphRefsByTable(const int* table, const EXARRAY<GLYPH*>* glyphs, int flags);
  void ShiftGlyphRefs(int first, int delta);
  void MapGlyphRefs(const int* table);
  void SwapGlyphRefs(int a, int b);

  int InsertNode(DRAWPARAMS* params, int i, double t, int mode = 0);
  void DeleteNode(DRAWPARAMS* params, int i, int control);
  int CurveToLine(DRAWPARAMS* params, int* i);
  void DeleteNodesInRect(DRAWPARAMS* params, const __RECT<short>& deviceRect);
  __RECT<short> SelectedNodesDeviceBox(DRAWPARAMS* params) const;
  void AddNodeRangeToRect(DRAWPARAMS* params, int first, int last) const;
  int InterpolateNodes(const int32_t (*pairs)[2], int count, int layer, const GLYPH* before);
  void InterpolateNodeRange(int first, int last, const int32_t a[2], const int32_t b[2], int layer,
                            const GLYPH* before);
  static void InterpolatePoint(LONGPOINT oldA, LONGPOINT oldB, LONGPOINT newA, LONGPOINT newB, LONGPOINT in,
                               LONGPOINT* out);
  void CollectLayerPoints(int layer, const WEIGHTVECTOR* weights, EXARRAY<uint32_t>* out) const;
  int DuplicateNode(DRAWPARAMS* params, int i);
  void ApplyToSelectedNodes(DRAWPARAMS* params, PointFunction f, const double* fparams, uint32_t reference, bool all);
  void OffsetSelectedNodes(DRAWPARAMS* params, uint32_t offset);
  void ScaleSelectedNodes(DRAWPARAMS* params, double sx, double sy, uint32_t reference);
  void RotateSelectedNodes(DRAWPARAMS* params, double sine, double cosine, uint32_t reference);
  void SkewSelectedNodes(DRAWPARAMS* params, double kx, double ky, uint32_t reference);
  void MoveSelectedNodes(DRAWPARAMS* params, uint32_t offset, int flags);
  int ToggleNodeAlignment(DRAWPARAMS* params, int i, int flag);
  int MakeCircularHandles(DRAWPARAMS* params, int i);
  void UnselectContour(DRAWPARAMS* params, int i);
  void ToggleContourSelection(DRAWPARAMS* params, int i);
  int SetHandle(DRAWPARAMS* params, int i, int kind, bool force);
  int RetractHandles(DRAWPARAMS* params, int i, int flags, int apply);

 private:
  void ResetFields();
  void SetupMetrics(int layerCount);
  void FreeMetrics();
  void CopyCommonFrom(const GLYPH& src);
};
