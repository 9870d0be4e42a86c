/*
 * Runs the scale search on its own thread. Body waits on changed_ until a search is wanted, then
 * runs RunCycle, and repeats until termination, a cut-short cycle or max_cycles. Each cycle
 * broadcasts a discover request on every usable interface, asks the listed addresses and probes
 * the listed COM ports, then publishes the collected list under mutex_. Every shared flag lives
 * under mutex_, and changes are announced on changed_, which both the worker and the waiting
 * callers watch. StartScalesSearch works once per object; StopScalesSearch, which the destructor
 * also runs, sets terminate_ and joins the thread.
 */
#include "discovery/scales_thread.h"

#include "discovery/udp_receiver.h"
#include "protocol/frame.h"

namespace quibrel {
namespace {

constexpr auto kSingleHostMask = "255.255.255.255";
constexpr auto kNoNetworkAddress = "127.0.0.1";

}  // namespace

TScalesThread::TScalesThread() = default;

TScalesThread::~TScalesThread() { StopScalesSearch(); }

void TScalesThread::StartScalesSearch(ScalesSearchOptions options) {
  std::lock_guard lock(mutex_);
  // A second start is ignored, even after the thread has ended, because started_ is never reset.
  if (started_) return;
  started_ = true;
  running_ = true;
  options_ = std::move(options);
  thread_ = std::thread([this] { Body(); });
}

void TScalesThread::StopScalesSearch() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock before notifying, so the worker's wait predicate cannot miss it.
    terminate_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool TScalesThread::Started() const {
  std::lock_guard lock(mutex_);
  return started_;
}

bool TScalesThread::Running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

void TScalesThread::SetNeedToSearch(bool need) {
  {
    std::lock_guard lock(mutex_);
    need_to_search_ = need;
  }
  changed_.notify_all();
}

bool TScalesThread::NeedToSearch() const {
  std::lock_guard lock(mutex_);
  return need_to_search_;
}

bool TScalesThread::SearchComplete() const {
  std::lock_guard lock(mutex_);
  return search_complete_;
}

ScalesSnapshot TScalesThread::Scales() const {
  std::lock_guard lock(mutex_);
  return {scales_, scales_mode_};
}

bool TScalesThread::WaitUntilIdle(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // True once no cycle is in progress; false if the timeout passed first.
  return changed_.wait_for(lock, timeout, [this] { return !in_cycle_; });
}

int TScalesThread::CyclesCompleted() const {
  std::lock_guard lock(mutex_);
  return cycles_completed_;
}

int TScalesThread::WaitForCycles(int count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // Also wakes when the thread has ended, so a caller asking for more cycles than will ever run
  // waits only until then.
  changed_.wait_for(lock, timeout, [&] { return cycles_completed_ >= count || !running_; });
  return cycles_completed_;
}

bool TScalesThread::TerminationRequested() const {
  std::lock_guard lock(mutex_);
  return terminate_;
}

void TScalesThread::PauseUnlessTerminated(std::chrono::milliseconds pause) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, pause, [this] { return terminate_; });
}

void TScalesThread::Body() {
  try {
    // Read once per thread. Without a local_ip provider, the loopback address stands for no
    // network, and RunCycle then skips the broadcasts.
    own_ip_ = options_.local_ip ? options_.local_ip() : QString(kNoNetworkAddress);
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        // Blocks without polling until the search is wanted again or the thread must end.
        changed_.wait(lock, [this] { return terminate_ || need_to_search_; });
        if (terminate_) break;
        in_cycle_ = true;
      }
      const bool finished = RunCycle();
      {
        std::lock_guard lock(mutex_);
        in_cycle_ = false;
      }
      changed_.notify_all();
      if (!finished) break;
      // CyclesCompleted takes the lock itself, so it is called here with no lock held.
      if (options_.max_cycles > 0 && CyclesCompleted() >= options_.max_cycles) break;
      // With nothing to ask, back-to-back cycles would only spin; such a cycle lasts one window.
      if (!last_cycle_asked_) PauseUnlessTerminated(options_.listen_window);
    }
  } catch (...) {
    // An unexpected failure ends the search quietly; the last publication stays readable.
  }
  {
    std::lock_guard lock(mutex_);
    in_cycle_ = false;
    running_ = false;
  }
  changed_.notify_all();
}

bool TScalesThread::AskNetwork(const QStringList& addresses, QStringList& tmp_scales,
                               QStringList& tmp_scales_mode) {
  UdpReceiver receiver;
  receiver.UdpInit(options_.port);
  const QByteArray request = DiscoverFrame();
  for (const QString& address : addresses) receiver.UdpSend(address, options_.port, request);
  // The stop callback lets StopScalesSearch end the window within one slice instead of after its
  // full length.
  receiver.Listen(options_.listen_window, [this] { return TerminationRequested(); });
  if (TerminationRequested()) return false;
  // The receiver has stopped taking datagrams: the lists are read after the window only.
  const QStringList& senders = receiver.ScalesList();
  const QStringList& modes = receiver.ScalesListMode();
  for (int i = 0; i < senders.size(); ++i) {
    // A reply from this computer's own address is dropped. modes[i] pairs with senders[i] because
    // the receiver appends both together.
    if (senders[i] == own_ip_) continue;
    tmp_scales.append(senders[i]);
    tmp_scales_mode.append(modes[i]);
  }
  receiver.UdpDestroy();
  return true;
}

bool TScalesThread::RunCycle() {
  QStringList ips;
  QStringList masks;
  EnumInterfaces(ips, masks, options_.interfaces);
  QStringList tmp_scales;
  QStringList tmp_scales_mode;
  bool asked = false;

  if (own_ip_ != kNoNetworkAddress) {
    for (int i = 0; i < ips.size(); ++i) {
      const QString broadcast = MakeBroadcastAddr(ips[i], masks[i]);
      // A single-host network has nobody to broadcast to.
      if (masks[i] == kSingleHostMask || broadcast.isEmpty()) continue;
      asked = true;
      if (!AskNetwork({broadcast}, tmp_scales, tmp_scales_mode)) return false;
    }
  }
  if (!options_.listed_addresses.isEmpty()) {
    asked = true;
    if (!AskNetwork(options_.listed_addresses, tmp_scales, tmp_scales_mode)) return false;
  }
  if (TerminationRequested()) return false;

  if (options_.serial_probe) {
    for (const QString& port : options_.com_list) {
      bool ok = false;
      const int number = port.toInt(&ok);
      if (!ok) continue;
      asked = true;
      const std::optional<QByteArray> reply = options_.serial_probe(number);
      // Only a reply of exactly the discovery length counts, as on the network; its family byte
      // gives the mode.
      if (reply && reply->size() == kDiscoverReplyLength) {
        tmp_scales.append("COM" + QString::number(number));
        tmp_scales_mode.append(FamilyCharacter(*reply));
      }
      // A cycle cut short publishes nothing: half a list would hide the scales not yet asked.
      if (TerminationRequested()) return false;
    }
  }

  {
    std::lock_guard lock(mutex_);
    // A list found after the search was switched off is not published, but the cycle still counts
    // as complete.
    if (need_to_search_) {
      scales_ = tmp_scales;
      scales_mode_ = tmp_scales_mode;
    }
    search_complete_ = true;
    ++cycles_completed_;
  }
  changed_.notify_all();
  // Written only by the worker thread, so it needs no lock.
  last_cycle_asked_ = asked;
  return true;
}

}  // namespace quibrel
