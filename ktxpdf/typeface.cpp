// Finding and checking the typeface: the usual file first (no fontconfig start-up), fontconfig's
// match when it is not there, and every candidate checked glyph by glyph.
#include "ktxpdf/typeface.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <exception>

#include "codepage/cp437.h"
#include "platform/standard_descriptors.h"
#include "tool/tool_run.h"

namespace ktx {
namespace {

constexpr const char* kFamily = "DejaVu Sans Mono";
constexpr const char* kUsualFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr const char* kHint = "install fonts-dejavu-core";

bool file_exists(const std::string& path) { return ktx::is_regular_file(path.c_str()); }

// fontconfig always offers something; the caller checks what it is.
std::string fontconfig_match() {
  std::string file;
  FcPattern* pattern =
      FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans Mono:spacing=mono"));
  if (!pattern) return file;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
      file = reinterpret_cast<const char*>(path);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return file;
}

// Why `face` cannot print every page exactly, or empty text when it can: it must be scalable,
// hold a glyph for each code 32-255 and give them all one advance.
std::string unfit(FT_Face face, std::array<unsigned long, 256>& glyphs, double& advance_em) {
  if (!FT_IS_SCALABLE(face)) return "it is not a scalable font";
  FT_Pos advance = -1;
  for (int code = 32; code < 256; ++code) {
    const char32_t cp = cp437_glyph(static_cast<std::uint8_t>(code));
    const FT_UInt index = FT_Get_Char_Index(face, cp);
    if (index == 0) return "it has no glyph for code page 437 code " + std::to_string(code);
    FT_Fixed a = 0;
    if (FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &a) != 0) return "its glyphs cannot be read";
    if (advance >= 0 && a != advance) return "it is not monospaced";
    advance = a;
    glyphs[code] = index;
  }
  if (advance <= 0 || face->units_per_EM == 0) return "its glyphs have no width";
  advance_em = static_cast<double>(advance) / face->units_per_EM;
  return "";
}

void done_face(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

}  // namespace

Typeface::Typeface(const std::optional<std::string>& font_file) {
  if (FT_Init_FreeType(&library_) != 0) throw Failure{"cannot start FreeType"};
  std::string path;
  bool any_font = true;  // a DejaVu Sans Mono that is not what it should be is refused below
  if (font_file) {
    path = *font_file;
  } else if (file_exists(kUsualFile)) {
    path = kUsualFile;
    any_font = false;
  } else {
    path = fontconfig_match();
    if (path.empty()) {
      FT_Done_FreeType(library_);
      throw Failure{"no font found for " + MessageText::own(kFamily) + " (" +
                    MessageText::own(kHint) + ")"};
    }
  }
  FT_Face face = nullptr;
  if (FT_New_Face(library_, path.c_str(), 0, &face) != 0) {
    FT_Done_FreeType(library_);
    throw Failure{"cannot read the font " + OutsideText(path)};
  }
  std::string why = unfit(face, glyphs_, advance_em_);
  if (why.empty() && !any_font &&
      (!face->family_name || std::string(face->family_name) != kFamily)) {
    why = std::string("it is not ") + kFamily;
  }
  if (!why.empty()) {
    FT_Done_Face(face);
    FT_Done_FreeType(library_);
    throw Failure{"the font " + OutsideText(path) +
                  " cannot print code page 437 at a fixed pitch: " + MessageText::own(why) + " (" +
                  MessageText::own(kHint) + ", or name another font in KTXPDF_FONT)"};
  }
  face_ = cairo_ft_font_face_create_for_ft_face(face, 0);
  static const cairo_user_data_key_t key{};
  if (cairo_font_face_set_user_data(face_, &key, face, done_face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face_);
    FT_Done_Face(face);
    FT_Done_FreeType(library_);
    throw Failure{"cannot use the font " + OutsideText(path)};
  }
  file_ = path;
}

// The outlines come from cairo itself, so that they are the shapes its glyph images have.
const cairo_path_t* Typeface::outline(std::uint8_t code) const {
  std::call_once(outlined_, [this] {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, face_);
    cairo_set_font_size(cr, kOutlineEm);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    for (int c = 32; c < 256; ++c) {
      const cairo_glyph_t glyph{glyphs_[c], 0, 0};
      cairo_new_path(cr);
      cairo_glyph_path(cr, &glyph, 1);
      outlines_[c] = cairo_copy_path(cr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  });
  return outlines_[code];
}

Typeface::~Typeface() {
  for (cairo_path_t* path : outlines_) {
    if (path) cairo_path_destroy(path);
  }
  cairo_font_face_destroy(face_);
  // cairo's font caches may still hold the face; emptied, they let go of it before FreeType ends.
  // Not on the way out of a failure: cairo, refused an allocation, can keep a font it never lets
  // go of, and its reset then ends the process in an assertion.
  if (std::uncaught_exceptions() == 0) cairo_debug_reset_static_data();
  FT_Done_FreeType(library_);
}

}  // namespace ktx
