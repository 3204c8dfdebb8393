// Mask exchange and copying of glyph parts.
#include <cstdlib>
#include <cstring>

#include "framework/settings/options.h"
#include "model/glyph.h"

// Exchanges the outline with the mask. A temporary swap toggles maskShown; a permanent one makes
// the mask the outline for good, so the hints' links have to follow the nodes.
void GLYPH::SwapMask(GLYPH* glyph, int permanent) {
    if (!glyph) return;
    const int L = glyph->layers;
    if (permanent && glyph->maskShown) {
        // The outline already holds the mask: rebind the links, which were
        // made against the stored outline, to the nodes of the new one.
        if (glyph->hints && glyph->Present(768) && glyph->mask) {
            // BeginChange must see the nodes the links were made for and EndChange the new ones.
            // stored only borrows the hints and gives them up before it is destroyed, so that two
            // glyphs never end up holding one object.
            GLYPH stored(L);
            stored.CopyNodes(glyph->mask);
            stored.hints = glyph->hints;
            stored.hints->BeginChange(&stored);
            stored.hints = nullptr;
            glyph->maskShown = 0;
            glyph->hints->EndChange(glyph);
        }
        glyph->maskShown = 0;
        return;
    }
    CONTOUR copy(L);
    copy.CopyNodes(glyph);
    const OPTIONS* options = AfxGetOptions();
    if (options && options->MaskMetrics) {
        int16_t saved[16][2];
        std::memcpy(saved, glyph->metrics, sizeof(int16_t) * 2 * static_cast<size_t>(L));
        // Without metrics of its own the mask takes over the glyph's, and both sides then hold the
        // same values. saved has room for 16 layers.
        if (glyph->maskMetrics[0][0] != kMaskMetricsUnset)
            std::memcpy(glyph->metrics, glyph->maskMetrics, sizeof(int16_t) * 2 * static_cast<size_t>(L));
        std::memcpy(glyph->maskMetrics, saved, sizeof(int16_t) * 2 * static_cast<size_t>(L));
    }
    if (permanent && glyph->hints) glyph->hints->BeginChange(glyph);
    // The two node arrays can only change places with equal layer counts, so the mask is first
    // rebuilt with the glyph's.
    if (!glyph->maskShown && glyph->mask && glyph->mask->layers != L) {
        CONTOUR widened(L);
        widened.AssignAnyLayers(glyph->mask, 0);
        glyph->mask->Assign(std::move(widened));
    }
    if (glyph->mask) {
        glyph->CopyNodes(glyph->mask);
        glyph->mask->CopyNodes(&copy);
    } else {
        // Without a mask the outline moves into a new one and the glyph is left empty.
        glyph->FreeNodes();
        glyph->mask = CONTOUR::ConstructCopy(&copy);
    }
    if (!permanent) glyph->maskShown = glyph->maskShown ? 0 : 1;
    // These refer to nodes of the outline just replaced.
    glyph->currentNode = -1;
    glyph->handle = 0;
    glyph->secondNode = -1;
    glyph->secondValue = 0;
    if (permanent && glyph->hints) glyph->hints->EndChange(glyph);
}

void GLYPH::CopyParts(const GLYPH* src, uint32_t parts, int glyphIndex, const EXARRAY<GLYPH*>* destGlyphs,
                      const EXARRAY<GLYPH*>* srcGlyphs, int destHeight, int srcHeight) {
    (void)glyphIndex;
    (void)destGlyphs;
    (void)srcGlyphs;
    (void)destHeight;
    (void)srcHeight;
    // Copying needs equal layer counts; otherwise nothing is changed.
    if (!src || src == this || src->layers != layers) return;
    const bool shown = maskShown != 0;
    // While the mask is shown, the nodes are the mask's. Swapping first makes the parts land in
    // the real outline, and the swap at the end restores the view, so no return may be added in
    // between.
    if (shown) SwapMask(this, 0);
    if (parts & 1) {
        // Bit 8192 counts only together with bit 1.
        if (parts & 8192) ClearTrueTypeData();
        else InvalidateCaches();
        CopyNodes(src);
        if (src->components) {
            if (!components) components = NewComponentArray();
            components->Assign(src->components);
        } else {
            delete components;
            components = nullptr;
        }
    }
    if (parts & 1024) CopyMask(src);
    if (parts & 64) {
        // A part the source lacks is removed here too, so the result matches the source instead of
        // mixing both.
        if (src->guides) GetGuides()->Assign(src->guides);
        else {
            delete guides;
            guides = nullptr;
        }
    }
    if (parts & 128) {
        if (src->customData && src->customDataLength > 0) SetCustomData(src->customData, src->customDataLength);
        else SetCustomData(nullptr, 0);
    }
    if (parts & 512) CopyImage(src);
    if (parts & 256) CopyBitmaps(src);
    if (parts & 32768) mark = src->mark;
    if (parts & 8) {
        for (int l = 0; l < layers; ++l) {
            metrics[l][0] = src->metrics[l][0];
            metrics[l][1] = src->metrics[l][1];
            vsb[l] = src->vsb[l];
        }
    }
    if (shown) SwapMask(this, 0);
}
