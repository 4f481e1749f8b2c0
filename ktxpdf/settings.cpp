// ktxpdf's environment, each variable read once by its exact name.
#include "ktxpdf/settings.h"

#include "platform/environment.h"
#include "platform/spool_file.h"

namespace ktx {

namespace {

// Set but empty is as good as unset, for every variable here.
std::optional<std::string> value(const char* name) {
  return environment_value(name, EmptyValue::kIsUnset);
}

}  // namespace

PdfSettings read_pdf_settings() {
  PdfSettings s;
  s.papersize = value("PAPERSIZE");
  s.paperconf = value("PAPERCONF");
  s.spool_dir = value("TMPDIR").value_or(kDefaultSpoolDirectory);
  s.source_date_epoch = value("SOURCE_DATE_EPOCH");
  s.font = value("KTXPDF_FONT");
  const LocaleVariables locale{value("LC_ALL").value_or(""), value("LC_CTYPE").value_or(""),
                               value("LANG").value_or("")};
  s.utf8 = locale_charset(locale) == Charset::kUtf8;
  return s;
}

}  // namespace ktx
