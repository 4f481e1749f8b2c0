// ktxidx: dumps a map index as CSV, builds a map index from a CSV of maps, and exports the maps'
// extents as GeoJSON, KML and a coverage picture. Here only the dispatch to the verbs' rows.
#include <string>
#include <string_view>
#include <vector>

#include "basic/host_errors.h"
#include "basic/run_error.h"
#include "ktxidx/index_verbs.h"
#include "ktxidx/settings.h"
#include "ktxidx/verbs.h"
#include "platform/command_options.h"
#include "platform/descriptor_io.h"
#include "platform/os_error.h"
#include "platform/program_path.h"
#include "platform/program_end.h"
#include "tool/tool_io.h"
#include "tool/tool_run.h"

namespace ktx {
namespace {

constexpr Tool kTool{"ktxidx", "ktxidx: Out of memory\n"};

constexpr KnownOption kOptions[] = {{"help", 'h', false}, {"version", 'V', false}};

int usage_error(Waiter& waiter, const IdxSettings& settings, const MessageText& what) {
  std::string text = what.empty() ? std::string() : ("ktxidx: " + what).text(settings.utf8) + "\n";
  text += usage_text() + try_help_line("ktxidx") + "\n";
  write_all_untimed(waiter, 2, text);
  return kExitUsage;
}

int dispatch(Waiter& waiter, const IdxSettings& settings, int argc, char** argv) {
  // The verbs that read their own options are known by the first word alone.
  if (const Verb* verb = verb_named(argc > 1 ? argv[1] : "");
      verb && verb->kind == VerbKind::kOwnOptions)
    return verb->run(waiter, settings, argc - 1, argv + 1);
  CommandArgs args = read_command_args(argc, argv, kOptions);
  if (args.fault != CommandArgs::Fault::kNone)
    return usage_error(waiter, settings, fault_message(args));
  if (!args.options.empty()) {
    const bool version = kOptions[args.options.front().which].short_name == 'V';
    write_stdout(waiter, version ? std::string("ktxidx " KTX_VERSION "\n") : help_text());
    return 0;
  }
  std::vector<char*> words;
  for (std::string& operand : args.operands) words.push_back(operand.data());
  const Verb* verb = words.empty() ? nullptr : verb_named(words[0]);
  if (!verb || words.size() != verb_words(verb->kind)) return usage_error(waiter, settings, {});
  return verb->run(waiter, settings, static_cast<int>(words.size()), words.data());
}

// The run errors of the index reader and the host's failures, in the words of the BASIC error
// table, as the reports say them.
int run(const IdxSettings& settings, int argc, char** argv) {
  install_stop_signals_at_once("ktxidx");
  Waiter waiter;
  try {
    return dispatch(waiter, settings, argc, argv);
  } catch (const RunError& e) {
    throw Failure{MessageText::own(error_message(e.code))};
  } catch (const OsError& e) {
    throw Failure{MessageText::own(error_message(error_code_for(e)))};
  }
}

}  // namespace
}  // namespace ktx

// Before any static object is made, so that not even they can end the run in an abort.
[[gnu::constructor(101)]] static void end_out_of_memory_as_a_failure() {
  ktx::end_out_of_memory_as_failure(ktx::kTool);
}

int main(int argc, char** argv) {
  ktx::remember_program_argument(argc > 0 ? argv[0] : nullptr);  // where the data files are
  const ktx::IdxSettings settings = ktx::read_idx_settings();
  return ktx::run_tool(ktx::kTool, settings.utf8, [&] { return ktx::run(settings, argc, argv); });
}
