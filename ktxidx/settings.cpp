// ktxidx's environment, each variable read once by its exact name.
#include "ktxidx/settings.h"

#include "platform/environment.h"
#include "platform/locale_charset.h"
#include "platform/spool_file.h"

namespace ktx {

namespace {

// Unset reads as empty.
std::string value(const char* name) { return environment_value(name).value_or(""); }

}  // namespace

IdxSettings read_idx_settings() {
  IdxSettings s;
  s.windir = value("windir");
  // The paper's, as ktxpdf reads them: empty is unset.
  s.papersize = environment_value("PAPERSIZE", EmptyValue::kIsUnset);
  s.paperconf = environment_value("PAPERCONF", EmptyValue::kIsUnset);
  s.spool_dir = environment_value("TMPDIR", EmptyValue::kIsUnset).value_or(kDefaultSpoolDirectory);
  s.utf8 = locale_charset({value("LC_ALL"), value("LC_CTYPE"), value("LANG")}) == Charset::kUtf8;
  return s;
}

}  // namespace ktx
