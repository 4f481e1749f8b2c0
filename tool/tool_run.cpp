// The top of a tool: its failures turned into their line.
#include "tool/tool_run.h"

#include <exception>
#include <new>
#include <optional>
#include <string>

#include "platform/descriptor_io.h"
#include "platform/out_of_memory.h"

namespace ktx {

void end_out_of_memory_as_failure(const Tool& tool) {
  install_out_of_memory_end({nullptr, tool.out_of_memory_line, kExitFailure});
}

void write_tool_line(Waiter& waiter, const Tool& tool, const MessageText& line, bool utf8) {
  write_all_untimed(waiter, 2, (MessageText::own(tool.name) + ": " + line).text(utf8) + "\n");
}

int run_tool(const Tool& tool, bool utf8, const std::function<int()>& run) {
  std::optional<MessageText> line;
  bool out_of_memory = false;
  int status = kExitFailure;
  try {
    status = run();
  } catch (const Failure& f) {
    line = f.what;
    status = f.status;
  } catch (const std::bad_alloc&) {
    out_of_memory = true;
  } catch (const std::exception& e) {
    line = OutsideText(e.what());
  }
  if (line || out_of_memory) {
    Waiter waiter;  // made only now, so that a run that succeeds holds no descriptor more
    if (line)
      write_tool_line(waiter, tool, *line, utf8);
    else
      write_all_untimed(waiter, 2, tool.out_of_memory_line);
  }
  // Said once: an allocation that fails from here on ends the run with its status, unsaid.
  if (status != 0) install_out_of_memory_end({nullptr, nullptr, status});
  return status;
}

}  // namespace ktx
