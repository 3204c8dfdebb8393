/*
 * Renders the first page of a PDF with poppler and hands it to the caller row by row. The steps
 * run from opening the document through checking the page and its box to rendering, and each
 * failed check returns its own status before a row is sent.
 */
#include "graphics/pdf_pages/pdf_pages.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <memory>
#include <string>

extern "C" __attribute__((visibility("default"))) int vx_pdf_render_first_page(const char* path, int width, int height,
                                                                               VxPdfRow row, void* context) {
  // The caller reaches this through a C interface, so exceptions end here, those thrown by the row
  // callback included.
  try {
    poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr);
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(path));
    if (!doc || doc->is_locked()) return kVxPdfUnreadable;
    if (doc->pages() < 1) return kVxPdfNothing;
    std::unique_ptr<poppler::page> page(doc->create_page(0));
    if (!page) return kVxPdfNothing;
    const poppler::rectf box = page->page_rect(poppler::media_box);
    if (box.width() <= 0 || box.height() <= 0) return kVxPdfNothing;
    poppler::page_renderer renderer;
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
    renderer.set_image_format(poppler::image::format_argb32);
    // Resolution is pixels per 72-point inch: a box 595 points wide drawn 2479 pixels wide needs
    // about 300. The two directions are reckoned apart, so the page may be stretched.
    const poppler::image img =
        renderer.render_page(page.get(), 72.0 * width / box.width(), 72.0 * height / box.height());
    if (!img.is_valid()) return kVxPdfUnreadable;
    const int w = std::min(img.width(), width), h = std::min(img.height(), height);
    for (int y = 0; y < h; ++y)
      row(context, y, reinterpret_cast<const uint32_t*>(img.const_data() + size_t(y) * size_t(img.bytes_per_row())), w);
    return kVxPdfDrawn;
  } catch (...) {
    return kVxPdfUnreadable;
  }
}
