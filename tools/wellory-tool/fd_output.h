// An output stream buffer over a file descriptor that keeps the reason of
// the first failed write, so that output which never arrived (a full disk,
// a file-size limit, /dev/full) is reported instead of lost.
#pragma once

#include <streambuf>

namespace wellory::tool {

class FdOutputBuffer : public std::streambuf {
 public:
  explicit FdOutputBuffer(int fd);
  FdOutputBuffer(const FdOutputBuffer&) = delete;
  FdOutputBuffer& operator=(const FdOutputBuffer&) = delete;

  // The errno of the first write that failed; 0 while every byte arrived.
  // After a failure the rest of the output is dropped.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool Drain();

  int fd_;
  int error_ = 0;
  char buffer_[1 << 16];
};

}  // namespace wellory::tool
