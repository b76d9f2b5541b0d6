/*
 * Converts text through iconv one buffer at a time, stepping over each byte iconv refuses so that
 * the rest still converts. Only a code page iconv cannot open makes the conversion fail. The
 * command-line option goes through the shared option parser.
 */
#include "host/document/document_code_page.h"

#include <errno.h>
#include <iconv.h>
#include <string.h>

#include "host/shared/host_files.h"
#include "host/shared/text_encoding.h"

namespace {

// The iconv descriptor, closed however the conversion ends.
class Converter {
 public:
  explicit Converter(const char* from) : cd_(iconv_open("UTF-8", from)) {}
  ~Converter() {
    // A failed iconv_open leaves -1, which must not be closed.
    if (ok()) iconv_close(cd_);
  }
  // A copy would close the same descriptor twice.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

}  // namespace

bool CodePageToUtf8(std::string_view bytes, const char* codePage, std::string* utf8, std::string* error) {
  Converter converter(codePage);
  if (!converter.ok()) {
    *error = std::string("unknown code page \"") + codePage + "\" (iconv does not know it: " + strerror(errno) +
             "; `iconv -l` lists the names)";
    return false;
  }
  utf8->clear();
  char buffer[4096];
  char* in = const_cast<char*>(bytes.data());
  size_t left = bytes.size();
  while (left > 0) {
    char* out = buffer;
    size_t room = sizeof buffer;
    const size_t result = iconv(converter.get(), &in, &left, &out, &room);
    // Saved at once, since the append below may allocate and change errno.
    const int failure = errno;
    utf8->append(buffer, static_cast<size_t>(out - buffer));
    // E2BIG only means the buffer is full; iconv has already advanced `in` and `left`, so the next
    // round resumes there.
    if (result != static_cast<size_t>(-1) || failure == E2BIG) continue;
    // An undefined byte, or a character cut at the end: the byte as it is.
    AppendUtf8(utf8, static_cast<unsigned char>(*in));
    // If iconv refuses 0x81 in "A\x81B", A is already appended, U+0081 follows, and the loop
    // resumes at B.
    ++in;
    --left;
    // Returns the descriptor to its initial shift state before the next byte.
    iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);
  }
  // A code page with shift states may owe a last sequence.
  char* out = buffer;
  size_t room = sizeof buffer;
  if (iconv(converter.get(), nullptr, nullptr, &out, &room) != static_cast<size_t>(-1)) {
    utf8->append(buffer, static_cast<size_t>(out - buffer));
  }
  return true;
}

bool TakeCodePageOption(int argc, char** argv, std::vector<char*>* rest, const char** codePage, std::string* error) {
  return TakeValueOptions(argc, argv, {{"--code-page", "a code page name", codePage}}, rest, error);
}
