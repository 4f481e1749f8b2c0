// What a file carries besides its bytes, mode and owner (extended attributes, the ACL among them,
// and inode flags), and what the file systems and directories say about replacing a file.
#pragma once

namespace ktx {

// Gives `to` every extended attribute `from` has and no other (system.posix_acl_access, user.*,
// and security.* and trusted.* as far as the process may read them), and the inode flags a user
// may set. False when one of them cannot be set or taken away on `to`.
bool copy_file_attributes(int from, int to);

// The file is on a copy-on-write or compressing file system (btrfs and the like), where blocks
// taken beforehand do not hold room for an overwrite.
bool on_copy_on_write_file_system(int fd);

// The file is a mount point of its own (a bind-mounted file), which rename cannot replace.
bool is_mount_root(int fd);

// The directory's names can be added to but not renamed or removed: append-only or immutable.
bool has_fixed_entries(int dir_fd);

}  // namespace ktx
