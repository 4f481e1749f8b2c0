// The environment read once: each variable looked up by its exact, case-sensitive name, and only
// those that --help names.
#include "ktxlst/settings.h"

#include "platform/environment.h"

namespace ktx {

namespace {

constexpr bool names_variable(std::string_view names, std::string_view name) {
  for (std::size_t start = 0;;) {
    const std::size_t comma = names.find(',', start);
    if (names.substr(start, comma - start) == name) return true;
    if (comma == std::string_view::npos) return false;
    start = comma + 2;  // ", "
  }
}

// A variable's name, checked against the table while compiling: reading one that --help does not
// name does not build.
class VariableName {
 public:
  consteval VariableName(const char* name) : name_(name) {
    bool listed = false;
    for (const EnvironmentVariable& v : kEnvironmentVariables)
      listed = listed || names_variable(v.names, name);
    if (!listed || std::string_view(name) == "KTX_DRIVE_X") throw "not a variable ktxlst reads";
  }
  const char* c_str() const { return name_; }

 private:
  const char* name_;
};

std::optional<std::string> variable(VariableName name) { return environment_value(name.c_str()); }

std::string value(VariableName name) { return variable(name).value_or(""); }

constexpr std::size_t kNameColumn = 16;

}  // namespace

std::string environment_help() {
  const std::string indent(2 + kNameColumn + 1, ' ');
  std::string text = "Environment:\n";
  for (const EnvironmentVariable& v : kEnvironmentVariables) {
    text += "  ";
    text += v.names;
    // A name too long for its column has its help on the lines below.
    if (v.names.size() > kNameColumn)
      text += "\n" + indent;
    else
      text += std::string(kNameColumn - v.names.size() + 1, ' ');
    for (char c : v.help) text += c == '\n' ? "\n" + indent : std::string(1, c);
    text += '\n';
  }
  return text;
}

Settings read_settings() {
  Settings s;
  s.places = {value("KARTOLUX"), value("PATH"), value("windir")};
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string name = std::string("KTX_DRIVE_") + letter;
    if (std::optional<std::string> dir = environment_value(name.c_str()))
      s.drives.directory[static_cast<std::size_t>(letter - 'A')] = std::move(*dir);
  }
  if (std::optional<std::string> lpt1 = variable("KTX_LPT1")) {
    s.printer.target = std::move(*lpt1);
    s.printer.named = true;
  }
  s.printer.timeout_ms = printer_timeout_ms(value("KTX_LPT1_TIMEOUT"));
  if (LocalTime t; parse_local_time(value("KTX_CLOCK").c_str(), t)) s.frozen_clock = t;
  s.screen_dump = value("KTX_SCREEN_DUMP");
  s.term = variable("TERM");
  s.look.charset = locale_charset({value("LC_ALL"), value("LC_CTYPE"), value("LANG")});
  // NO_COLOR set to anything but empty asks for the layout without its colours.
  s.look.colour = value("NO_COLOR").empty();
  s.printer.utf8_messages = s.look.charset == Charset::kUtf8;
  return s;
}

}  // namespace ktx
