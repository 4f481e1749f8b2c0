// DOS paths resolved on the host file system, each name matched exactly, else ignoring case.
#include "dos/dos_path.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace ktx {

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

std::string join(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

bool exists(const std::string& host, bool want_directory) {
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(host, ec);
  if (ec || !std::filesystem::exists(st)) return false;
  return !want_directory || std::filesystem::is_directory(st);
}

// DOS names compare as ASCII without case; other bytes compare as they are.
bool same_name_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y && !(x < 128 && y < 128 && std::tolower(x) == std::tolower(y))) return false;
  }
  return true;
}

// The entry of `dir` whose name equals `name` ignoring case, or "" when there is none.
std::string case_insensitive_match(const std::string& dir, const std::string& name,
                                   bool want_directory) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (!same_name_ignoring_case(entry, name)) continue;
    std::string candidate = join(dir, entry);
    if (!want_directory || exists(candidate, true)) return candidate;
  }
  return {};
}

}  // namespace

DosPath parse_dos_path(std::string_view path) {
  DosPath out;
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    out.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    path.remove_prefix(2);
  }
  out.rooted = !path.empty() && is_separator(path[0]);
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || is_separator(path[i])) {
      if (i > start) out.components.emplace_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

std::string host_base_directory(const DosPath& path, const DosDrives& drives, Op op) {
  if (path.drive != 0) {
    // An unset drive does not exist.
    std::string dir = drives.directory[static_cast<std::size_t>(path.drive - 'A')];
    if (dir.empty()) throw RunError(kDeviceUnavailable, op);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
  }
  return path.rooted ? "/" : ".";
}

std::string resolve_dos_path(std::string_view path, const DosDrives& drives, Op op) {
  const DosPath parsed = parse_dos_path(path);
  std::string host = host_base_directory(parsed, drives, op);
  if (!exists(host, true)) throw RunError(kPathNotFound, op);
  for (std::size_t i = 0; i < parsed.components.size(); ++i) {
    const std::string& name = parsed.components[i];
    if (name == ".") continue;
    const bool last = i + 1 == parsed.components.size();
    const std::string joined = join(host, name);
    if (name == ".." || exists(joined, !last)) {
      host = joined;
      continue;
    }
    std::string match = case_insensitive_match(host, name, !last);
    if (!match.empty()) {
      host = match;
    } else if (last) {
      host = joined;  // a file still to be created, or one that the open will not find
    } else {
      throw RunError(kPathNotFound, op);
    }
  }
  return host;
}

std::string host_entry(const std::string& dir, const std::string& name) {
  const std::string joined = join(dir, name);
  if (exists(joined, false)) return joined;
  const std::string match = case_insensitive_match(dir, name, false);
  return match.empty() ? joined : match;
}

std::string host_path_to_open(std::string_view path, const DosDrives& drives, Op op) {
  try {
    return resolve_dos_path(path, drives, op);
  } catch (RunError& err) {
    err.path = path;
    throw;
  }
}

}  // namespace ktx
