// The progress a person watching an import sees: on a terminal, one line on
// standard error, "<name>: NN%", rewritten in place as the protocol's
// callback reports and ended with a newline. Scripts read the steps from
// standard output instead, so nothing is shown when standard error is no
// terminal.
#pragma once

#include <string>
#include <string_view>

class LiveProgress {
 public:
  LiveProgress() = default;
  ~LiveProgress() { End(); }
  LiveProgress(const LiveProgress&) = delete;
  LiveProgress& operator=(const LiveProgress&) = delete;

  // Starts showing the progress of `source` (its name without directory)
  // when standard error is a terminal. A command that prints on standard
  // output while it runs (`printsWhileRunning`) shows nothing when that is
  // a terminal too: its lines would break the one rewritten in place.
  void Begin(std::string_view source, bool printsWhileRunning = false);
  // Rewrites the line with `percent` (above 100 shows 100).
  void Show(unsigned percent);
  // Ends a line that was shown with a newline; nothing otherwise.
  void End();

 private:
  std::string name_;
  bool live_ = false;
  bool shown_ = false;
};
