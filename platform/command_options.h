// The one command-line reader of the three programs, over glibc's getopt_long: "--name VALUE" and
// "--name=VALUE", short options ("-oFILE", "-o FILE"), "--" ending the options, "-" an operand.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/message_text.h"

namespace ktx {

struct KnownOption {
  const char* name;       // the long name, without "--"; null: a short option only
  char short_name = 0;    // 0: none
  bool takes_value = false;
};

struct GivenOption {
  std::size_t which = 0;  // index into the known options
  std::string value;
};

struct CommandArgs {
  enum class Fault { kNone, kUnknownOption, kMissingValue, kUnwantedValue };
  std::vector<GivenOption> options;  // in the order given
  std::vector<std::string> operands;  // in the order given
  Fault fault = Fault::kNone;
  std::string faulty;  // the argument at fault, as given ("--sort", "-x", "--help=1")
};

// Reads argv[1..argc) by `known`; stops at the first fault.
CommandArgs read_command_args(int argc, const char* const* argv, std::span<const KnownOption> known);
// The same for the words after the program's name.
CommandArgs read_command_args(std::string_view program, std::span<const std::string_view> args,
                              std::span<const KnownOption> known);

// What is wrong with a command line that has a fault: "unknown option '-x'", "option '--sort'
// needs a value", "option '--help=1' takes no value".
MessageText fault_message(const CommandArgs& args);

// The line a usage message ends with: "Try 'PROG --help'."
std::string try_help_line(std::string_view program);

}  // namespace ktx
