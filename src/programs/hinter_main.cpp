// The autohinter's child (veltrax-hinter): the hinting pool of `veltrax`
// and `veltrax-editor` starts one per core it uses when psautohint's
// library loads in the program itself (formats/postscript/autohint.cpp).
// It loads the library as the program does (the same file, the same quiet
// log and work arena, the same memory manager) and answers the pool as its
// Python child does: "F <n>" (font information) and "G <n>" (a glyph)
// blocks on stdin, one "OK <n>" or "ER <n>" block for each glyph on
// stdout, after a first "OK 0" when the hinter is ready (an "ER" with why
// it is not, and exit status 1, otherwise). At the end of its input it
// leaves at once: it holds nothing that needs tidying.
//
// It links nothing of the program but the hinter's loader, so that its
// start is the loader's work for the C library and the hinter's module.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/postscript/autohint_library.h"

namespace {

// The answers' channel: the hinter's own chatter on stdout would mix with
// them, so stdout is moved to a private descriptor and the hinter's
// (descriptor 1) goes where stderr goes (the pool's /dev/null).
int g_out = -1;

bool WriteAll(const char* p, size_t n) {
  while (n) {
    const ssize_t w = write(g_out, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// One answer block, written in one piece.
bool Reply(std::string& block, const char* kind, const std::string& data) {
  block.assign(kind).append(" ").append(std::to_string(data.size())).append("\n").append(data);
  return WriteAll(block.data(), block.size());
}

// The requests as they come: whole blocks are taken from the front.
class INPUT {
 public:
  // The next block: 1, 0 at the end of the input, -1 when the bytes are
  // not a block.
  int Next(char* kind, std::string& data) {
    size_t end;
    while ((end = buffer_.find('\n', taken_)) == std::string::npos) {
      if (buffer_.size() - taken_ > 64) return -1;
      if (!Fill()) return buffer_.size() == taken_ ? 0 : -1;
    }
    const char* head = buffer_.data() + taken_;
    const size_t headSize = end - taken_;
    if (headSize < 3 || head[1] != ' ' || (head[0] != 'F' && head[0] != 'G')) return -1;
    size_t n = 0;
    for (size_t k = 2; k < headSize; ++k) {
      if (head[k] < '0' || head[k] > '9' || n > (64u << 20)) return -1;
      n = n * 10 + static_cast<size_t>(head[k] - '0');
    }
    *kind = head[0];
    taken_ = end + 1;
    while (buffer_.size() - taken_ < n)
      if (!Fill()) return -1;
    data.assign(buffer_, taken_, n);
    taken_ += n;
    return 1;
  }

 private:
  bool Fill() {
    if (taken_ > 0) {
      buffer_.erase(0, taken_);
      taken_ = 0;
    }
    char chunk[65536];
    ssize_t r;
    while ((r = read(0, chunk, sizeof chunk)) < 0 && errno == EINTR) {
    }
    if (r <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(r));
    return true;
  }

  std::string buffer_;
  size_t taken_ = 0;
};

}  // namespace

int main() {
  g_out = dup(1);
  if (g_out < 0 || dup2(2, 1) < 0) return 1;
  std::string block, where;
  if (!AutohintLibraryAvailable(&where)) {
    Reply(block, "ER", "psautohint cannot be loaded: " + where);
    return 1;
  }
  if (!Reply(block, "OK", "")) return 1;
  INPUT input;
  std::string info, glyph, out, message;
  char kind = 0;
  int got;
  while ((got = input.Next(&kind, glyph)) > 0) {
    if (kind == 'F') {
      info.swap(glyph);
      continue;
    }
    out.clear();
    message.clear();
    const int r = HintWithLibrary(info, glyph, out, message);
    const bool sent = r == 1 ? Reply(block, "OK", out)
                             : Reply(block, "ER", r == 0 ? message : std::string("the autohinter ran out of memory"));
    if (!sent) _exit(1);
  }
  _exit(got == 0 ? 0 : 1);
}
