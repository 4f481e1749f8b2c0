// Each variable ktxpdf reads, unset, set but empty and set: what the settings make of it.
#include "ktxpdf/settings.h"

#include <gtest/gtest.h>

#include "tests/testing/variable_cases.h"

namespace ktx {
namespace {

using testing::shown;
using VariableCase = testing::VariableCase<PdfSettings>;

const VariableCase kCases[] = {
    {"PAPERSIZE", "a4", [](const PdfSettings& s) { return shown(s.papersize); }, "none", "none",
     "'a4'"},
    {"PAPERCONF", "/etc/p", [](const PdfSettings& s) { return shown(s.paperconf); }, "none", "none",
     "'/etc/p'"},
    {"TMPDIR", "/var/t", [](const PdfSettings& s) { return "'" + s.spool_dir + "'"; }, "'/tmp'",
     "'/tmp'", "'/var/t'"},
    {"SOURCE_DATE_EPOCH", "0", [](const PdfSettings& s) { return shown(s.source_date_epoch); },
     "none", "none", "'0'"},
    {"KTXPDF_FONT", "/f.ttf", [](const PdfSettings& s) { return shown(s.font); }, "none", "none",
     "'/f.ttf'"},
    {"LC_ALL", "C.UTF-8", [](const PdfSettings& s) { return std::to_string(s.utf8); }, "0", "0",
     "1"},
    {"LC_CTYPE", "C.UTF-8", [](const PdfSettings& s) { return std::to_string(s.utf8); }, "0", "0",
     "1"},
    {"LANG", "C.UTF-8", [](const PdfSettings& s) { return std::to_string(s.utf8); }, "0", "0", "1"},
};

TEST(PdfSettings, EachVariableUnsetEmptyAndSet) {
  testing::expect_each_variable(kCases, &read_pdf_settings);
}

}  // namespace
}  // namespace ktx
