// The one typeface every page is set in: a scalable monospaced font holding every code page 437
// glyph, DejaVu Sans Mono unless KTXPDF_FONT names another, loaded by its file through FreeType.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

typedef struct _cairo_font_face cairo_font_face_t;
typedef struct cairo_path cairo_path_t;
typedef struct FT_LibraryRec_* FT_Library;

namespace ktx {

class Typeface {
 public:
  // Finds and checks the font; throws a Failure saying what is missing.
  // `font_file`: the file to use instead of the usual search (KTXPDF_FONT).
  explicit Typeface(const std::optional<std::string>& font_file);
  // Also empties cairo's caches, which hold the font, before FreeType goes.
  ~Typeface();
  Typeface(const Typeface&) = delete;
  Typeface& operator=(const Typeface&) = delete;

  cairo_font_face_t* face() const { return face_; }
  // The glyph that prints code page 437 `code`.
  unsigned long glyph(std::uint8_t code) const { return glyphs_[code]; }
  // One advance in ems: the font is scaled across by pitch / advance_em.
  double advance_em() const { return advance_em_; }
  // The unhinted outline of the glyph of `code` (32-255), at kOutlineEm to the em with its origin
  // at 0, 0; made the first time any is asked for, from any thread.
  const cairo_path_t* outline(std::uint8_t code) const;
  static constexpr double kOutlineEm = 2048;
  const std::string& file() const { return file_; }

 private:
  FT_Library library_ = nullptr;
  cairo_font_face_t* face_ = nullptr;
  std::array<unsigned long, 256> glyphs_{};
  double advance_em_ = 0.6;
  std::string file_;
  mutable std::once_flag outlined_;
  mutable std::array<cairo_path_t*, 256> outlines_{};
};

}  // namespace ktx
