// The owner of one open descriptor: closed when the owner goes, moved but never copied.
#pragma once

namespace ktx {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Gives the descriptor up without closing it.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes what is held (a failure has nowhere to go) and holds `fd` instead.
  void reset(int fd = -1);
  // Closes what is held; the errno of a failed close, else 0 (a full NFS disk says so only here).
  int close();

 private:
  int fd_ = -1;
};

}  // namespace ktx
