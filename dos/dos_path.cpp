// DOS paths resolved on the host file system, each name matched exactly, else ignoring case.
#include "platform/dos_path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>

#include "platform/env.h"

namespace ktx {

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

std::string join(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

bool exists(const std::string& host, bool want_directory) {
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return false;
  return !want_directory || S_ISDIR(st.st_mode);
}

// The entry of `dir` whose name equals `name` ignoring case, or "" when there is none.
std::string case_insensitive_match(const std::string& dir, const std::string& name,
                                   bool want_directory) {
  std::string found;
  DIR* d = opendir(dir.c_str());
  if (!d) return found;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) != 0) continue;
    std::string candidate = join(dir, e->d_name);
    if (!want_directory || exists(candidate, true)) {
      found = candidate;
      break;
    }
  }
  closedir(d);
  return found;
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

std::string host_base_directory(const DosPath& path, Op op) {
  if (path.drive != 0) {
    // A drive is a directory named by KTX_DRIVE_<letter>; an unset drive does not exist.
    std::string dir = drive_variable_value(path.drive);
    if (dir.empty()) throw RunError(kDeviceUnavailable, op);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
  }
  return path.rooted ? "/" : ".";
}

std::string resolve_dos_path(std::string_view path, Op op) {
  const DosPath parsed = parse_dos_path(path);
  std::string host = host_base_directory(parsed, op);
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

}  // namespace ktx
