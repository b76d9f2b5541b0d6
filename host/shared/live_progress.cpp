/*
 * Begin decides once whether the line may appear, Show redraws it, and End closes it before
 * another source starts.
 */
#include "host/shared/live_progress.h"

#include <stdio.h>
#include <unistd.h>

void LiveProgress::Begin(std::string_view source, bool printsWhileRunning) {
  End();
  const size_t slash = source.rfind('/');
  name_ = std::string(slash == std::string_view::npos ? source : source.substr(slash + 1));
  live_ = isatty(STDERR_FILENO) != 0 && !(printsWhileRunning && isatty(STDOUT_FILENO) != 0);
}

void LiveProgress::Show(unsigned percent) {
  if (!live_) return;
  // Padding to three places lets "  5%" cover an earlier "100%" completely.
  fprintf(stderr, "\r%s: %3u%%", name_.c_str(), percent > 100 ? 100u : percent);
  fflush(stderr);
  shown_ = true;
}

void LiveProgress::End() {
  if (shown_) fputc('\n', stderr);
  shown_ = false;
}
