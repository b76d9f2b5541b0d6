#include "host/drawing/description_lines.h"

#include <string.h>

namespace drawhost {

namespace {
constexpr size_t kBlockBytes = size_t{1} << 20;
}  // namespace

bool DescriptionLines::Fill() {
  if (ended_) return false;
  buffer_.erase(0, at_);
  at_ = 0;
  const size_t kept = buffer_.size();
  buffer_.resize(kept + kBlockBytes);
  const size_t got = fread(&buffer_[kept], 1, kBlockBytes, file_);
  buffer_.resize(kept + got);
  if (got < kBlockBytes) {
    ended_ = true;
    if (ferror(file_)) failed_ = true;
  }
  return got > 0;
}

bool DescriptionLines::Next(std::string* line) {
  if (text_ != nullptr) {
    if (at_ >= text_->size()) return false;
    size_t end = text_->find('\n', at_);
    if (end == std::string::npos) end = text_->size();
    line->assign(*text_, at_, end - at_);
    at_ = end + 1;
    return true;
  }
  size_t searched = at_;
  for (;;) {
    const size_t end = buffer_.find('\n', searched);
    if (end != std::string::npos) {
      line->assign(buffer_, at_, end - at_);
      at_ = end + 1;
      return true;
    }
    searched = buffer_.size() - at_;  // where the search goes on once the buffer is refilled
    if (!Fill()) break;
  }
  if (failed_ || at_ >= buffer_.size()) return false;
  line->assign(buffer_, at_, buffer_.size() - at_);
  at_ = buffer_.size();
  return true;
}

}  // namespace drawhost
