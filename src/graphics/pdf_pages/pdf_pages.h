// The PDF page renderer, a module of its own: the PDF library and the
// tens of libraries behind it are loaded when the first PDF is read (a
// background picture), not at every start of the editor. Plain C at the
// boundary, so that the program finds the one entry by name.
#ifndef VX_GRAPHICS_PDF_PAGES_PDF_PAGES_H
#define VX_GRAPHICS_PDF_PAGES_PDF_PAGES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Receives row `y` of the rendered page: `width` premultiplied ARGB words.
typedef void (*VxPdfRow)(void* context, int y, const uint32_t* argb, int width);

enum { kVxPdfDrawn = 0, kVxPdfUnreadable = 1, kVxPdfNothing = 2 };

// Renders the first page of the PDF at `path`, its media box scaled to
// width x height pixels, and gives its rows (at most that many, each at most
// that wide) to `row`. kVxPdfUnreadable for a file the library cannot read
// or that is locked, kVxPdfNothing for a document without a page to draw.
typedef int (*VxPdfRenderFirstPage)(const char* path, int width, int height, VxPdfRow row, void* context);
#define VX_PDF_RENDER_FIRST_PAGE "vx_pdf_render_first_page"

#ifdef __cplusplus
}
#endif

#endif
