// The data files the programs read at run time (the gazetteer, the base map), found beside the
// running program: installed under PREFIX/share/ktxlst with the programs in PREFIX/bin, and in a
// build tree under BUILD/share/ktxlst beside BUILD/ktxidx.
#pragma once

#include <string>
#include <string_view>

namespace ktx {

// The path of the data file NAME ("places.tsv"), or "" when neither place holds it.
std::string data_file_path(std::string_view name);

// The same under a given program directory, first its installed layout then the build tree's.
std::string data_file_path_from(const std::string& program_directory, std::string_view name);

}  // namespace ktx
