/*
 * Logs each status call as a Call in calls_, in order, and tracks the panel state a real sink
 * would hold: whether a button-less message stands, and the progress total and count. The query
 * methods only scan calls_, and Clear resets both the log and that state. on_modal and on_pause
 * let a test act inside a modal message or during a pause.
 */
#include "support/recording_status_sink.h"

namespace quibrel::testing {

void RecordingStatusSink::ShowMessageWindow(int w, int h, const QColor& clB, const QColor& clT,
                                            Qt::Alignment alText, bool ButtonEnabled,
                                            QStringList& sList) {
  // The Call holds its own copy of sList, made before the list is emptied below, so tests see the
  // lines as passed.
  Call call{Kind::kShow, sList, clB, clT, alText, ButtonEnabled, w, h, 0};
  calls_.push_back(call);
  // Emptying the caller's list means a caller that reuses it starts the next message with no
  // lines.
  sList.clear();
  if (ButtonEnabled) {
    // The hook runs before the method returns, so a test can look at or change state while the
    // form would still be open.
    if (on_modal) on_modal(call);
    // The modal form is not shown again once closed.
    visible_ = false;
  } else {
    visible_ = true;
  }
}

void RecordingStatusSink::HideMessageWindow() {
  calls_.push_back(Call{Kind::kHide, {}, {}, {}, {}, false, 0, 0, 0});
  visible_ = false;
}

void RecordingStatusSink::ProcessEvents() {
  calls_.push_back(Call{Kind::kProcessEvents, {}, {}, {}, {}, false, 0, 0, 0});
}

void RecordingStatusSink::Pause(int milliseconds) {
  calls_.push_back(Call{Kind::kPause, {}, {}, {}, {}, false, 0, 0, milliseconds});
  if (on_pause) on_pause();
}

void RecordingStatusSink::ShowProgress(int total) {
  calls_.push_back(Call{Kind::kShowProgress, {}, {}, {}, {}, false, 0, 0, total});
  progress_visible_ = true;
  progress_total_ = total;
  progress_done_ = 0;
}

void RecordingStatusSink::SetProgress(int done) {
  calls_.push_back(Call{Kind::kSetProgress, {}, {}, {}, {}, false, 0, 0, done});
  progress_done_ = done;
}

void RecordingStatusSink::HideProgress() {
  calls_.push_back(Call{Kind::kHideProgress, {}, {}, {}, {}, false, 0, 0, 0});
  progress_visible_ = false;
}

std::vector<RecordingStatusSink::Call> RecordingStatusSink::Shows() const {
  std::vector<Call> shows;
  for (const Call& call : calls_) {
    if (call.kind == Kind::kShow) shows.push_back(call);
  }
  return shows;
}

QStringList RecordingStatusSink::AllLines() const {
  QStringList lines;
  for (const Call& call : calls_) {
    if (call.kind == Kind::kShow) lines += call.lines;
  }
  return lines;
}

// Scans from the end so the newest show wins; the pointer aims into calls_ and goes stale after
// any later recorded call or Clear.
const RecordingStatusSink::Call* RecordingStatusSink::LastShow() const {
  for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
    if (it->kind == Kind::kShow) return &*it;
  }
  return nullptr;
}

std::vector<RecordingStatusSink::Kind> RecordingStatusSink::Kinds() const {
  std::vector<Kind> kinds;
  for (const Call& call : calls_) kinds.push_back(call.kind);
  return kinds;
}

// Sums the milliseconds of every kPause; e.g. pauses of 100 and 250 give 350.
int RecordingStatusSink::TotalPause() const {
  int total = 0;
  for (const Call& call : calls_) {
    if (call.kind == Kind::kPause) total += call.value;
  }
  return total;
}

void RecordingStatusSink::Clear() {
  calls_.clear();
  visible_ = false;
  progress_visible_ = false;
  progress_total_ = 0;
  progress_done_ = 0;
}

}  // namespace quibrel::testing
