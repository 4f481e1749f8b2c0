// ktxidx's environment, each variable read once by its exact name.
#include "ktxidx/settings.h"

#include <cstdlib>
#include <utility>

#include "platform/locale_charset.h"

namespace ktx {

namespace {

std::string value(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  return v ? std::string(v) : std::string();
}

}  // namespace

IdxSettings read_idx_settings() {
  IdxSettings s;
  s.windir = value("windir");
  for (auto [name, to] : {std::pair{"PAPERSIZE", &s.papersize}, {"PAPERCONF", &s.paperconf}})
    if (const std::string v = value(name); !v.empty()) *to = v;
  s.utf8 = locale_charset({value("LC_ALL"), value("LC_CTYPE"), value("LANG")}) ==
           Charset::kUtf8;
  return s;
}

}  // namespace ktx
