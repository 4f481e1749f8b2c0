// The coverage picture drawn with cairo, as the bytes of a PNG, SVG or PDF file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "atlas/markup.h"
#include "atlas/picture_layout.h"

namespace ktx {

enum class PictureFormat { kPng, kSvg, kPdf };

// From a file name's extension (".png", ".svg", ".pdf", any case); none for any other.
std::optional<PictureFormat> picture_format_for(std::string_view file_name);

// The file's bytes go to `sink` as cairo makes them; throws std::runtime_error when cairo fails.
void draw_picture(const PictureLayout& layout, PictureFormat format, const TextSink& sink);
std::string draw_picture(const PictureLayout& layout, PictureFormat format);

}  // namespace ktx
