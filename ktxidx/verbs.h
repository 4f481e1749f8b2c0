// ktxidx's verbs: one row each names the verb, what --help and a usage message
// say of it, how its words are read and the function that runs it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ktxidx/settings.h"
#include "platform/wait.h"

namespace ktx {

// How a verb's words are read: a fixed count of operands after the general options, or its own
// options and operands (the exports), known by the first word alone.
enum class VerbKind { kOneOperand, kTwoOperands, kOwnOptions };

// The words from the verb on (argv[0] is the verb).
using VerbRun = int (*)(Waiter& waiter, const IdxSettings& settings, int argc, char** argv);

// A verb of the command line, and what --help and a usage message say of it. Every line of them
// fits an 80-column terminal.
struct Verb {
  std::string_view name;
  // Its lines in --help after "ktxidx NAME "; a line after a line end is lined up under the first.
  std::string_view usage;
  std::string_view brief;  // its form in a usage message, after the name
  VerbKind kind;
  std::string_view help;  // its paragraph in --help, after the name
  VerbRun run;
};

// The words of a verb of `kind` with its operands, the verb included; 0 for kOwnOptions.
constexpr std::size_t verb_words(VerbKind kind) {
  switch (kind) {
    case VerbKind::kOneOperand:
      return 2;
    case VerbKind::kTwoOperands:
      return 3;
    case VerbKind::kOwnOptions:
      break;
  }
  return 0;
}

// The row of the verb `name`; null when there is none.
const Verb* verb_named(std::string_view name);

std::string help_text();
// Every verb's brief form, on as few lines as fit.
std::string usage_text();

}  // namespace ktx
