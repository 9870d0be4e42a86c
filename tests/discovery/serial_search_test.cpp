/*
 * Tests the serial side of scale discovery against pseudo-terminals that act as scales. The calls
 * under test are SurveySerialPorts, which fills the workspace's COMList and log with the ports
 * that open; ComUnitProbe, which sends one request and returns what one read brought; and
 * ParseListedAddresses, which splits a comma list into kept IPv4 entries and rejects. PtyScale
 * owns a pty master and a thread serving it. Ports maps COM1..COM9 of a ComUnit to missing paths
 * except the given ptys, so each test touches only its own lines.
 */
#include "discovery/serial_search.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <atomic>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

#include "protocol/com_unit.h"
#include "support/temp_program_folder.h"
#include "workspace/workspace.h"

namespace quibrel {
namespace {

using ::testing::ElementsAre;

// A serial line whose far end is a scale that answers each request with reply_length bytes
// (family code at 16), or stays silent when reply_length is 0.
class PtyScale {
 public:
  // If any pty step fails, no thread starts and path_ stays empty, which is how callers see the
  // failure.
  explicit PtyScale(int reply_length) : reply_length_(reply_length) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    path_ = QString::fromLocal8Bit(::ptsname(master_));
    thread_ = std::thread([this] { Serve(); });
  }
  // stop_ is set before the join because Serve checks it after each poll of at most 20 ms. The
  // master is closed only after the thread has ended, so Serve never reads a closed descriptor.
  ~PtyScale() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (master_ >= 0) ::close(master_);
  }
  const QString& path() const { return path_; }
  int requests() const { return requests_; }

 private:
  // Bytes are gathered until at least eight have arrived; that counts as one request, and all
  // gathered bytes are dropped. A nonzero reply_length_ must exceed 16, because the family byte
  // 0x02 is written at index 16.
  void Serve() {
    QByteArray request;
    while (!stop_) {
      pollfd poller{master_, POLLIN, 0};
      // Timeouts, errors and wake-ups without POLLIN just loop back to the stop_ check.
      if (::poll(&poller, 1, 20) <= 0 || !(poller.revents & POLLIN)) continue;
      char buffer[256];
      const ssize_t got = ::read(master_, buffer, sizeof buffer);
      if (got <= 0) continue;
      request.append(buffer, static_cast<int>(got));
      // A request may arrive split, for example 5 bytes and then 3, which together make one
      // request.
      if (request.size() < 8) continue;
      request.clear();
      ++requests_;
      // A silent scale still counts the request, so a test can see that one was sent.
      if (reply_length_ == 0) continue;
      QByteArray reply(reply_length_, '\0');
      reply[16] = '\x02';
      (void)!::write(master_, reply.constData(), reply.size());
    }
  }

  int reply_length_;
  int master_ = -1;
  QString path_;
  std::atomic<bool> stop_{false};
  // Atomic because the test thread reads it while Serve increments it.
  std::atomic<int> requests_{0};
  std::thread thread_;
};

// Port module whose COM1..COM9 are missing devices except the given ones.
ComUnit& Ports(ComUnit& com, const std::map<int, QString>& present) {
  SerialDeviceMap map;
  // Every port first points at a path that does not exist, so no real device of the machine is
  // opened.
  for (int n = 1; n <= 9; ++n) map.Set(n, "/nonexistent/quibrel-tty" + QString::number(n));
  for (const auto& [n, path] : present) map.Set(n, path);
  com.SetDeviceMap(map);
  CommTimeouts quick;
  // The short read limit ends a probe of a silent line quickly.
  quick.ReadTotalTimeoutConstant = 300;
  com.SetTimeouts(quick);
  return com;
}

TEST(SerialSearchTest, SurveyListsAndLogsThePortsThatOpen) {
  PtyScale three(34);
  PtyScale seven(0);
  ASSERT_FALSE(three.path().isEmpty());
  testing::TempProgramFolder folder;
  Workspace workspace(folder.folder());
  workspace.log().Reset();
  ComUnit com;
  SurveySerialPorts(workspace, Ports(com, {{7, seven.path()}, {3, three.path()}}));
  // COM7's pty never answers yet is listed: the survey goes by whether the port opens, not by any
  // reply.
  EXPECT_THAT(workspace.COMList, ElementsAre("3", "7"));
  const QByteArray log = folder.ReadFile("ZirkLog.txt");
  EXPECT_TRUE(log.contains("Found physical COM3")) << log.constData();
  EXPECT_TRUE(log.contains("Found physical COM7"));
  EXPECT_EQ(log.count('\n'), 2);
  EXPECT_FALSE(com.IsOpen());
}

// Three outcomes are checked: an answering port gives its bytes; a port that opens but stays
// silent gives an empty array after exactly one request; a port that cannot open gives nullopt.
TEST(SerialSearchTest, ProbeSendsDiscoverAndReturnsWhatOneReadBrought) {
  PtyScale answering(34);
  PtyScale silent(0);
  ComUnit com;
  const SerialProbe probe = ComUnitProbe(Ports(com, {{2, answering.path()}, {5, silent.path()}}));
  const auto reply = probe(2);
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->size(), 34);
  EXPECT_EQ(reply->at(16), '\x02');
  const auto nothing = probe(5);
  ASSERT_TRUE(nothing.has_value());
  EXPECT_TRUE(nothing->isEmpty());
  EXPECT_EQ(silent.requests(), 1);
  EXPECT_FALSE(probe(4).has_value());
  EXPECT_FALSE(com.IsOpen());
}

// Blank items and spaces are dropped without report. The host name, the IPv6 address and the
// out-of-range octet 300 go to rejected in their input order.
TEST(SerialSearchTest, ListedAddressesKeepIPv4EntriesAndReportTheRest) {
  QStringList rejected;
  EXPECT_THAT(ParseListedAddresses(" 10.1.2.3, ,127.0.0.2,scale.local,::1,10.1.2.300", &rejected),
              ElementsAre("10.1.2.3", "127.0.0.2"));
  EXPECT_THAT(rejected, ElementsAre("scale.local", "::1", "10.1.2.300"));
}

}  // namespace
}  // namespace quibrel
