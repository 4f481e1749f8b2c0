// Each variable ktxpdf reads, unset, set but empty and set: what the settings make of it.
#include "ktxpdf/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "tests/testing/scoped_variable.h"

namespace ktx {
namespace {

std::string shown(const std::optional<std::string>& v) { return v ? "'" + *v + "'" : "none"; }

struct VariableCase {
  const char* name;
  const char* value;
  std::function<std::string(const PdfSettings&)> seen;
  const char* when_unset;
  const char* when_empty;
  const char* when_set;
};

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
  std::vector<std::unique_ptr<testing::ScopedVariable>> cleared;
  for (const VariableCase& c : kCases)
    cleared.push_back(std::make_unique<testing::ScopedVariable>(c.name, std::nullopt));
  for (const VariableCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.seen(read_pdf_settings()), c.when_unset);
    {
      const testing::ScopedVariable empty(c.name, "");
      EXPECT_EQ(c.seen(read_pdf_settings()), c.when_empty);
    }
    const testing::ScopedVariable set(c.name, c.value);
    EXPECT_EQ(c.seen(read_pdf_settings()), c.when_set);
  }
}

}  // namespace
}  // namespace ktx
