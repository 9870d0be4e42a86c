/*
 * Runs quibrel-cli download and download-totals as a child process against a scale emulator, and
 * checks the exit code and a piece of stderr. Each case gives the verb, the emulator's listen
 * address (or none), the emulator's options and the CLI arguments. Start fills the base with 100
 * goods, makes the base file and starts the emulator. It then copies the goods export into the
 * emulator as products.dat, drops the fixture's workspace, writes terminal.ini and launches the
 * CLI on the program folder through QUIBREL_HOME. Interrupting the CLI while it waits for a reply
 * is tested separately.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <csignal>
#include <memory>

#include "exchange/upload_fixture.h"
#include "protocol/emulator_process.h"
#include "scalefiles/scale_files.h"

namespace quibrel {
namespace {

using testing::EmulatorProcess;

// exit_code is the expected exit code, and stderr_has is text that stderr must contain.
struct CliDownloadCase {
  const char* name;
  QString verb;
  // Where the emulator listens (port 5001, as every scale); empty: no emulator.
  QString listen;
  // Extra emulator flags; Start appends the listen address and port 5001 after them.
  QStringList emulator_options;
  QStringList arguments;
  int exit_code;
  QString stderr_has;
};

class CliDownloadTest : public testing::UploadTest,
                        public ::testing::WithParamInterface<CliDownloadCase> {
 protected:
  // Starts quibrel-cli on the program folder, with the scale files of 100 goods on the emulator.
  void Start(const CliDownloadCase& c, const QByteArray& extra_ini = {}) {
    // Cases without an emulator leave the base empty and write no Discovery section; they only
    // reach the point where connecting fails.
    if (!c.listen.isEmpty()) {
      for (int plu = 1; plu <= 100; ++plu) AddGoods(plu, QString("Goods %1").arg(plu), "2.00");
      MakeBaseFile(workspace());
      scale_ = std::make_unique<EmulatorProcess>(c.emulator_options +
                                                 QStringList{"--listen", c.listen, "--port", "5001"});
      ASSERT_TRUE(scale_->ok()) << scale_->failure().toStdString();
      // The export is read back only after MakeBaseFile has run on the 100 goods, so the scale
      // holds exactly what the base produced.
      scale_->WriteFile("products.dat", ReadExport(kGoodsFileName));
    }
    workspace_.reset();  // the CLI opens the base itself
    // CRLF lines; extra_ini goes after Global and before the Discovery section.
    QByteArray ini = "[Global]\r\nLanguage=ENG\r\n" + extra_ini;
    // Listing the emulator's address lets --all find it.
    if (!c.listen.isEmpty()) ini += "[Discovery]\r\nAddresses=" + c.listen.toLocal8Bit() + "\r\n";
    folder().WriteFile("System/terminal.ini", ini + folder().NoSerialPorts());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QUIBREL_HOME", folder().folder().Root());
    cli_.setProcessEnvironment(environment);
    // The verb comes first, then the case's arguments.
    cli_.start(testing::BuiltExecutable("quibrel-cli"), QStringList{c.verb} + c.arguments);
  }

  std::unique_ptr<EmulatorProcess> scale_;
  QProcess cli_;
};

TEST_P(CliDownloadTest, ExitsWithWhatArrived) {
  const CliDownloadCase& c = GetParam();
  // A scale that falls silent costs a reply limit per request.
  Start(c, "[Link]\r\nReplyTimeout=500\r\n");
  // The 60 s limit covers slow cases such as FallsSilent, where every unanswered request costs the
  // 500 ms reply limit.
  ASSERT_TRUE(cli_.waitForFinished(60000));
  const QString err = QString::fromLocal8Bit(cli_.readAllStandardError());
  EXPECT_EQ(cli_.exitCode(), c.exit_code) << err.toStdString();
  EXPECT_TRUE(err.contains(c.stderr_has)) << err.toStdString();
}

// Each emulated case listens on its own loopback address. TwoScales exits 2 because download
// accepts only one --scale. NoTotals still exits 0 and reports that totals are absent. The last
// lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Verbs, CliDownloadTest,
    ::testing::Values(
        // The scale holds goods only: they arrive whole; ticket and keypad are absent.
        CliDownloadCase{"Goods", "download", "127.0.41.21", {}, {"--scale", "127.0.41.21"}, 0,
                        "Downloading data (, IP:127.0.41.21)"},
        CliDownloadCase{"FallsSilent",
                        "download",
                        "127.0.41.22",
                        {"--silent-after", "2"},
                        {"--scale", "127.0.41.22"},
                        1,
                        "File not received completely: Products.dat"},
        CliDownloadCase{"Unreachable", "download", "", {}, {"--scale", "127.0.41.23"}, 1,
                        "Connection failed to scales (127.0.41.23)"},
        CliDownloadCase{"TwoScales", "download", "", {},
                        {"--scale", "127.0.41.23", "--scale", "127.0.41.24"}, 2, "one --scale"},
        CliDownloadCase{"Totals", "download-totals", "127.0.41.25", {"--totals", "5"},
                        {"--scale", "127.0.41.25"}, 0, "Downloading completed (, IP:127.0.41.25)"},
        CliDownloadCase{"TotalsOfAll", "download-totals", "127.0.41.26", {"--totals", "2"},
                        {"--all"}, 0, "Downloading completed (, IP:127.0.41.26)"},
        CliDownloadCase{"NoTotals", "download-totals", "127.0.41.27", {}, {"--all"}, 0,
                        "Totals is absent"},
        CliDownloadCase{"TotalsUnreachable", "download-totals", "", {}, {"--scale", "COM4"}, 1,
                        "Connection failed to scales (COM4)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The emulator never answers and the reply limit is a minute, so only SIGINT can end the CLI in
// time. The CLI must then exit normally with code 1 and report the stop.
TEST_F(CliDownloadTest, InterruptStopsTheWaitAndExitsOne) {
  const CliDownloadCase c{"Interrupted", "download", "127.0.41.28", {"--silent"},
                          {"--scale", "127.0.41.28"}, 1, ""};
  Start(c, "[Link]\r\nReplyTimeout=60000\r\n");
  QString err;
  // waitForReadyRead then wakes on stderr, where the CLI writes its progress.
  cli_.setReadChannel(QProcess::StandardError);
  // Hello is out and its reply would be waited for a minute.
  while (!err.contains("Connecting...") && cli_.waitForReadyRead(10000)) {
    err += QString::fromLocal8Bit(cli_.readAllStandardError());
  }
  ASSERT_TRUE(err.contains("Connecting...")) << err.toStdString();
  ::kill(static_cast<pid_t>(cli_.processId()), SIGINT);
  ASSERT_TRUE(cli_.waitForFinished(20000));
  err += QString::fromLocal8Bit(cli_.readAllStandardError());
  // NormalExit shows that the CLI caught the signal and returned, rather than being ended by it.
  EXPECT_EQ(cli_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(cli_.exitCode(), 1);
  EXPECT_TRUE(err.contains("Stopped by the operator")) << err.toStdString();
}

}  // namespace
}  // namespace quibrel
