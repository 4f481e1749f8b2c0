// dump and build: a map index as CSV, and a map index from a CSV of maps.
#include "ktxidx/index_verbs.h"

#include <filesystem>

#include "basic/host_errors.h"
#include "dos/dos_path.h"
#include "ktxidx/index_csv.h"
#include "ktxidx/index_dump.h"
#include "mapindex/index_file.h"
#include "mapindex/index_image.h"
#include "mapindex/map_index.h"
#include "platform/descriptor_io.h"
#include "platform/os_error.h"
#include "platform/staged_output.h"
#include "tool/tool_io.h"
#include "tool/tool_run.h"

namespace ktx {
namespace {

constexpr Tool kTool{"ktxidx", "ktxidx: Out of memory\n"};
// A CSV of the most maps an index holds is about 3 MB: "cannot open NAME: reason", "cannot read
// NAME: reason", "NAME: more than 64 MiB".
constexpr InputWords kInputWords{"cannot open ", "cannot read ", ""};

int build(Waiter& waiter, const IdxSettings& settings, const std::string& csv_path,
          const std::string& index_path) {
  const std::string text = read_whole_input(waiter, csv_path, kInputWords);
  MapCsv csv;
  try {
    csv = parse_map_csv(text);
  } catch (const CsvError& e) {
    const std::string column = e.column > 0 ? ":" + std::to_string(e.column) : "";
    throw Failure{input_name(csv_path) + MessageText::own(":" + std::to_string(e.line) + column) +
                  ": " + e.message};
  }
  const std::string image = index_image(csv.display_class, csv.maps);
  if (index_path == "-") {
    write_stdout(waiter, image);
    return 0;
  }
  try {
    StagedOutput out(waiter, index_path, ".ktx", -1, DirectWrites::kAsTheyCome, settings.spool_dir);
    out.write(image);
    out.commit();
  } catch (const OsError& e) {
    if (e.action == OsAction::kSpool) throw Failure{spool_failure(e.path, e.error)};
    throw Failure{"cannot write " + OutsideText(index_path) + ": " + error_reason(e.error)};
  }
  return 0;
}

int dump(Waiter& waiter, const IdxSettings& settings, const std::string& file) {
  const std::string index_path = index_path_for(settings, file);
  const std::string bytes = index_bytes(waiter, index_path);
  std::string text;
  try {
    text = dump_index(IndexBytes(bytes));
  } catch (const RunError& e) {
    // The reader's run errors name no file; the tool's messages do.
    throw Failure{input_name(index_path) + ": " + MessageText::own(error_message(e.code))};
  }
  write_stdout(waiter, text);
  return 0;
}

}  // namespace

void write_message(Waiter& waiter, const IdxSettings& settings, const MessageText& line) {
  write_tool_line(waiter, kTool, line, settings.utf8);
}

std::string index_path_for(const IdxSettings& settings, const std::string& file) {
  std::error_code ec;
  if (file == "-" || !std::filesystem::is_directory(file, ec)) return file;
  return host_entry(file, index_file_name(settings.windir));
}

std::string index_bytes(Waiter& waiter, const std::string& path) {
  if (path == "-") {
    std::string bytes;
    if (const int err = read_up_to(waiter, 0, bytes, kIndexReadLimit, waiter.deadline(-1));
        err != 0)
      throw Failure{"cannot read standard input: " + error_reason(err)};
    return bytes;
  }
  try {
    return read_index_file(path);
  } catch (const RunError& e) {
    throw Failure{OutsideText(path) + ": " + MessageText::own(error_message(e.code))};
  }
}

int run_dump(Waiter& waiter, const IdxSettings& settings, int, char** argv) {
  return dump(waiter, settings, argv[1]);
}

int run_build(Waiter& waiter, const IdxSettings& settings, int, char** argv) {
  return build(waiter, settings, argv[1], argv[2]);
}

}  // namespace ktx
