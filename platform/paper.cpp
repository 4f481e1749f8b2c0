// Paper sizes and libpaper's way of naming the system's paper.
#include "platform/paper.h"

#include <fstream>
#include <sstream>

#include "platform/ascii_case.h"

namespace ktx {

PaperSize paper_size(Paper paper) {
  return paper == Paper::kA4 ? PaperSize{595.3, 841.9} : PaperSize{612, 792};
}

std::optional<Paper> paper_named(std::string_view name) {
  const std::string wanted = ascii_lower(name);
  if (wanted == "letter") return Paper::kLetter;
  if (wanted == "a4") return Paper::kA4;
  return std::nullopt;
}

Paper paper_from(std::optional<std::string_view> papersize_env,
                 std::optional<std::string_view> papersize_file) {
  std::string name;
  if (papersize_env && !papersize_env->empty()) {
    name = std::string(*papersize_env);
  } else if (papersize_file) {
    std::istringstream in{std::string(*papersize_file)};
    for (std::string line; name.empty() && std::getline(in, line);) {
      std::istringstream words(line);
      words >> name;
      if (name.starts_with('#')) name.clear();
    }
  }
  return ascii_lower(name) == "a4" ? Paper::kA4 : Paper::kLetter;
}

std::string papersize_file(std::optional<std::string_view> paperconf_env) {
  return paperconf_env && !paperconf_env->empty() ? std::string(*paperconf_env) : "/etc/papersize";
}

Paper system_paper(const std::optional<std::string>& papersize_env,
                   const std::optional<std::string>& paperconf_env) {
  std::optional<std::string_view> env, conf;
  if (papersize_env) env = *papersize_env;
  if (paperconf_env) conf = *paperconf_env;
  // PAPERSIZE decides alone when it is set: the file is not read then.
  if (env && !env->empty()) return paper_from(env, std::nullopt);
  std::optional<std::string> file;
  if (std::ifstream in(papersize_file(conf)); in) {
    std::ostringstream s;
    s << in.rdbuf();
    file = s.str();
  }
  return paper_from(env, file ? std::optional<std::string_view>(*file) : std::nullopt);
}

}  // namespace ktx
