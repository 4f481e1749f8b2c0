// The verbs that export an index's maps, each reading its own options and operands.
#pragma once

#include "ktxidx/export_args.h"
#include "ktxidx/settings.h"
#include "platform/wait.h"

namespace ktx {

// The words from the verb on (argv[0] is the verb); 2 after a usage message.
int export_maps(Waiter& waiter, const IdxSettings& settings, ExportVerb verb, int argc,
                char** argv);

template <ExportVerb kVerb>
int run_export(Waiter& waiter, const IdxSettings& settings, int argc, char** argv) {
  return export_maps(waiter, settings, kVerb, argc, argv);
}

}  // namespace ktx
