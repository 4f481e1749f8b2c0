// The coverage picture as the bytes of a PNG or PDF file drawn with cairo, or of an SVG file of
// our own markup.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "atlas/markup.h"
#include "atlas/picture_layout.h"
#include "platform/paper.h"

namespace ktx {

enum class PictureFormat { kPng, kSvg, kPdf };

// From a file name's extension (".png", ".svg", ".pdf", any case); none for any other.
std::optional<PictureFormat> picture_format_for(std::string_view file_name);

// A PDF is one page of `paper`, landscape or portrait as the picture is wider or taller, the
// picture scaled to fit within its margins and centred; a PNG or SVG is the layout's size in
// pixels.
constexpr double kPdfMargin = 36;          // points
constexpr double kPdfSmallestNumber = 6;  // points: a map's number on paper is no smaller

struct PdfPage {
  double width_pt = 0, height_pt = 0;
  double scale = 1;  // points per pixel of the picture
};
PdfPage pdf_page_for(double width, double height, Paper paper);

// The file's bytes go to `sink` as they are made; throws std::runtime_error when cairo fails.
// `listing` is the one laid out, whose maps' titles the SVG names.
void draw_picture(const PictureLayout& layout, const IndexListing& listing, PictureFormat format,
                  const TextSink& sink, Paper paper = Paper::kLetter);
std::string draw_picture(const PictureLayout& layout, const IndexListing& listing,
                         PictureFormat format, Paper paper = Paper::kLetter);

}  // namespace ktx
