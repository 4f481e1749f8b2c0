// getopt_long over a copy of argv (it reorders what it is given), its own messages off.
#include "platform/command_options.h"

#include <getopt.h>

namespace ktx {

namespace {

// Long options report this plus their index, short ones their letter.
constexpr int kLongBase = 256;

CommandArgs read_words(std::vector<std::string> storage, std::span<const KnownOption> known) {
  CommandArgs args;
  const int argc = static_cast<int>(storage.size());
  std::vector<char*> words;
  for (std::string& s : storage) words.push_back(s.data());
  words.push_back(nullptr);
  std::vector<option> longs;
  std::string shorts = ":";  // a missing value reports ':' rather than '?'
  for (std::size_t i = 0; i < known.size(); ++i) {
    if (known[i].name) {
      longs.push_back({known[i].name, known[i].takes_value ? required_argument : no_argument,
                       nullptr, kLongBase + static_cast<int>(i)});
    }
    if (known[i].short_name) {
      shorts += known[i].short_name;
      if (known[i].takes_value) shorts += ':';
    }
  }
  longs.push_back({nullptr, 0, nullptr, 0});
  const auto which_of = [&](int code) -> int {
    if (code >= kLongBase) return code - kLongBase;
    for (std::size_t i = 0; i < known.size(); ++i)
      if (code != 0 && known[i].short_name == code) return static_cast<int>(i);
    return -1;
  };
  const auto word_at = [&](int at) -> std::string {
    return at > 0 && at < argc ? std::string(words[static_cast<std::size_t>(at)]) : std::string();
  };
  opterr = 0;
  optind = 0;  // glibc: start afresh, also after an earlier run
  for (;;) {
    const int before = optind;
    const int code = getopt_long(argc, words.data(), shorts.c_str(), longs.data(), nullptr);
    if (code == -1) break;
    if (code == '?' || code == ':') {
      const int which = which_of(optopt);
      const std::string word = word_at(optind - 1);
      const bool long_form = word.starts_with("--");
      if (code == ':') {
        args.fault = CommandArgs::Fault::kMissingValue;
        args.faulty = which >= 0 && optopt >= kLongBase ? "--" + std::string(known[which].name)
                                                       : "-" + std::string(1, static_cast<char>(optopt));
      } else if (which >= 0 && long_form) {
        args.fault = CommandArgs::Fault::kUnwantedValue;
        args.faulty = word;
      } else {
        args.fault = CommandArgs::Fault::kUnknownOption;
        args.faulty = optopt != 0 && optopt < kLongBase && !word.starts_with("--")
                          ? "-" + std::string(1, static_cast<char>(optopt))
                          : word.empty() ? word_at(before) : word;
      }
      return args;
    }
    args.options.push_back({static_cast<std::size_t>(which_of(code)), optarg ? optarg : ""});
  }
  for (int i = optind; i < argc; ++i) args.operands.emplace_back(words[static_cast<std::size_t>(i)]);
  return args;
}

}  // namespace

CommandArgs read_command_args(int argc, const char* const* argv,
                              std::span<const KnownOption> known) {
  return read_words(std::vector<std::string>(argv, argv + argc), known);
}

CommandArgs read_command_args(std::string_view program, std::span<const std::string_view> args,
                              std::span<const KnownOption> known) {
  std::vector<std::string> words{std::string(program)};
  words.insert(words.end(), args.begin(), args.end());
  return read_words(std::move(words), known);
}

MessageText fault_message(const CommandArgs& args) {
  const MessageText arg = quoted(OutsideText(args.faulty));
  switch (args.fault) {
    case CommandArgs::Fault::kMissingValue:
      return "option " + arg + " needs a value";
    case CommandArgs::Fault::kUnwantedValue:
      return "option " + arg + " takes no value";
    case CommandArgs::Fault::kUnknownOption:
      return "unknown option " + arg;
    case CommandArgs::Fault::kNone:
      break;
  }
  return {};
}

std::string try_help_line(std::string_view program) {
  return "Try '" + std::string(program) + " --help'.";
}

}  // namespace ktx
