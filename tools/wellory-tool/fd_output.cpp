/*
 * Collects output in a fixed buffer and passes it to write() when the buffer fills or the stream
 * is flushed. Flush before reading error(), or bytes still waiting are not accounted for.
 */
#include "fd_output.h"

#include <unistd.h>

#include <cerrno>

namespace wellory::tool {

FdOutputBuffer::FdOutputBuffer(int fd) : fd_(fd) {
  setp(buffer_, buffer_ + sizeof buffer_);
}

FdOutputBuffer::int_type FdOutputBuffer::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int FdOutputBuffer::sync() {
  return Drain() ? 0 : -1;
}

bool FdOutputBuffer::Drain() {
  const char* p = pbase();
  auto left = static_cast<std::size_t>(pptr() - pbase());
  while (left > 0 && error_ == 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of nothing would never end; take it as an I/O error.
      error_ = n < 0 ? errno : EIO;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // The buffer is emptied after a failure too, which discards the unwritten bytes.
  setp(buffer_, buffer_ + sizeof buffer_);
  return error_ == 0;
}

}  // namespace wellory::tool
